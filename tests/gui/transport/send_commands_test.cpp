// Sending against the loopback mail host: send all from the main window (also the "Yes"
// after connecting), and the editor's send command with its question, kept copy, the
// choice of UTF-8 for text the kanji codes cannot carry, and a refused mail that stays.
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <fstream>
#include <iterator>

#include "core/compose/outbox_record.h"
#include "core/settings/settings.h"
#include "core/settings/stored_password.h"
#include "core/store/mail_folder.h"
#include "core/transport/destination_sender.h"
#include "gui/app/cp932_text.h"
#include "gui/app/main_frame.h"
#include "gui/compose/editor_resources.h"
#include "gui/compose/editor_send.h"
#include "gui/compose/send_editor.h"
#include "lib/ruvivaz/ruvivaz.h"
#include "transport_fixture.h"

namespace mirl::testing {
namespace {

constexpr char kRecipient[] = "hanako";
constexpr int kSendAll = 32774;

std::string Sjis(const std::string& utf8) { return ruvivaz::Utf8ToCp932(utf8); }

class SendCommandsTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    StoredPassword().Save(kPassword);
    integration::MailHost::Clear(kRecipient);
  }
  void TearDown() override {
    TransportTest::TearDown();
    integration::MailHost::Clear(kRecipient);
  }

  void AddRecord(const std::string& subject, const std::string& to) {
    compose::OutboxMail mail;
    mail.subject = subject;
    mail.to = to;
    mail.mail_code = compose::kCodeJis;
    const std::string body = temp_.path().toStdString() + "/record.txt";
    std::ofstream(body, std::ios::binary) << "text\n";
    std::string error;
    ASSERT_TRUE(compose::WriteOutboxRecord(home_dir_ + "/", mail, app->settings(), body,
                                           std::time(nullptr), &error))
        << error;
  }

  int FolderCount(std::string_view name) {
    store::MailFolder folder(home_dir_);
    return folder.OpenFolder(std::string(name)) ? folder.GetCount() : -1;
  }

  // The recipient's mails as they lie in the host's mailbox.
  std::vector<std::string> Arrived(int count) {
    EXPECT_TRUE(integration::MailHost::WaitForCount(kRecipient, count));
    const std::string env = integration::MailHost::Script("env");
    const size_t at = env.find("MIRL_MAILHOST_DIR=");
    const std::string dir = env.substr(at + 18, env.find('\n', at) - at - 18);
    std::vector<std::string> mails;
    for (const char* part : {"/new", "/cur"}) {
      const QDir box(QString::fromStdString(dir + "/mail/mirl.test/" + kRecipient + part));
      for (const QString& name : box.entryList(QDir::Files, QDir::Name)) {
        std::ifstream in(box.filePath(name).toStdString(), std::ios::binary);
        mails.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
    }
    return mails;
  }

  // A header of a mail as Python's email package reads it.
  std::string PythonHeader(const std::string& mail, const char* name) {
    const std::string path = temp_.path().toStdString() + "/mail.eml";
    std::ofstream(path, std::ios::binary) << mail;
    const std::string command =
        "python3 -c \"import email,sys; from email import policy; "
        "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.default); "
        "sys.stdout.buffer.write(str(m[sys.argv[2]]).encode('utf-8'))\" " +
        path + " " + name;
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }

  SendEditor* OpenEditor(const std::string& to, const std::string& subject, const QString& text,
                         bool keep_copy) {
    EditorPresets presets;
    presets.to = to;
    presets.subject = subject;
    presets.keep_copy = keep_copy;
    presets.mail_code = 1;
    SendEditor* editor = OpenSendEditor(*app, presets);
    if (editor != nullptr) editor->text_edit()->setPlainText(text);
    return editor;
  }

  void Send(SendEditor& editor) {
    QAction* action = editor.commands().Action(kEdSend);
    ASSERT_NE(action, nullptr);
    action->trigger();
    for (int i = 0; i < 3; ++i) ProcessPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// Two mails wait when the connection comes; "Yes" to the question sends them. The one the
// host refuses stays in the outbox and the host's reason is shown; a further send all with
// nothing left says so.
TEST_F(SendCommandsTest, SendAllAfterConnectingKeepsTheRefusedMail) {
  Start();
  AddRecord("first", "hanako@mirl.test");
  AddRecord("refused", "nobody@mirl.test");
  prompt_.QueueAnswer(MessageAnswer::kYes);  // string 249 after connecting
  Connect();
  for (int i = 0; i < 3; ++i) ProcessPostedEvents();
  EXPECT_EQ(FolderCount(store::kOutboxName), 1);
  ASSERT_EQ(Arrived(1).size(), 1u);
  bool refusal_shown = false;
  for (const QString& text : prompt_.MessageTexts()) {
    if (text.contains(QStringLiteral("nobody@mirl.test"))) refusal_shown = true;
  }
  EXPECT_TRUE(refusal_shown);
  EXPECT_EQ(app->settings().connection_state(), ConnectionState::Connected);
  EXPECT_TRUE(frame().isEnabled());
  EXPECT_EQ(frame().StatusText(), QString::fromUtf8("ﾚﾃﾞｨ"));

  // The refused record goes once its address is put right; then nothing waits.
  store::MailFolder outbox(home_dir_);
  ASSERT_TRUE(outbox.OpenFolder(std::string(store::kOutboxName)));
  ASSERT_TRUE(outbox.DeleteMessage(0));
  outbox.CloseFolder();
  prompt_.ClearCalls();
  Run(kSendAll);
  EXPECT_EQ(prompt_.MessageTexts(),
            std::vector<QString>{QString::fromUtf8("未送信のﾒｰﾙは存在しません。")});
}

// The editor asks string 14, sends over its own session, keeps a copy and closes.
TEST_F(SendCommandsTest, EditorSendsKeepsACopyAndCloses) {
  Start([](Settings& settings) { settings.SetOutBoxSave(1); });
  Connect();
  SendEditor* editor = OpenEditor("hanako@mirl.test", Sjis("会議のお知らせ"),
                                  QString::fromUtf8("明日10時から。\n"), true);
  ASSERT_NE(editor, nullptr);
  prompt_.ClearCalls();
  prompt_.QueueAnswer(MessageAnswer::kOk);
  Send(*editor);
  EXPECT_EQ(prompt_.MessageTexts(),
            std::vector<QString>{QString::fromUtf8("ﾒｰﾙの送信を開始します。")});
  const std::vector<std::string> mails = Arrived(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(PythonHeader(mails[0], "Subject"), "会議のお知らせ");
  EXPECT_EQ(app->send_editor(), nullptr) << "the editor closes after a send";
  EXPECT_EQ(FolderCount(store::kKeepTrayName), 1);
  EXPECT_EQ(app->settings().connection_state(), ConnectionState::Connected);
}

// Text that CP932 cannot carry: the user chooses UTF-8 and the mail arrives intact.
TEST_F(SendCommandsTest, EditorOffersUtf8ForTextBeyondTheKanjiCodes) {
  Start();
  Connect();
  SendEditor* editor = OpenEditor("hanako@mirl.test", "", QString::fromUtf8("𠮷野家 😀\n"), false);
  ASSERT_NE(editor, nullptr);
  editor->findChild<QLineEdit*>(QStringLiteral("control_1032"))
      ->setText(QString::fromUtf8("𠮷野家 😀"));
  prompt_.ClearCalls();
  prompt_.QueueAnswer(MessageAnswer::kYes);  // send as UTF-8
  prompt_.QueueAnswer(MessageAnswer::kOk);   // string 14
  Send(*editor);
  ASSERT_EQ(prompt_.MessageTexts().size(), 2u);
  EXPECT_TRUE(prompt_.MessageTexts()[0].contains(QString::fromUtf8("😀")));
  const std::vector<std::string> mails = Arrived(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(PythonHeader(mails[0], "Subject"), "𠮷野家 😀");
  EXPECT_NE(mails[0].find("charset=UTF-8"), std::string::npos);
}

// A mail the host refuses: the reason is shown and the editor stays with the mail.
TEST_F(SendCommandsTest, RefusedMailLeavesTheEditorOpen) {
  Start();
  Connect();
  SendEditor* editor = OpenEditor("nobody@mirl.test", "x", QString::fromUtf8("text\n"), true);
  ASSERT_NE(editor, nullptr);
  prompt_.ClearCalls();
  prompt_.QueueAnswer(MessageAnswer::kOk);
  Send(*editor);
  ASSERT_EQ(prompt_.MessageTexts().size(), 2u);
  EXPECT_TRUE(prompt_.MessageTexts()[1].contains(QStringLiteral("nobody@mirl.test")));
  EXPECT_EQ(app->send_editor(), editor);
  EXPECT_TRUE(editor->isEnabled());
  EXPECT_FALSE(editor->SendingInProgress());
  EXPECT_EQ(FolderCount(store::kKeepTrayName), 0) << "no copy of a mail that did not go";
}

// A destination list filled by the test; `on_remove` runs after each entry leaves it.
class TestList : public DestinationEntries {
 public:
  int Count() const override { return static_cast<int>(entries.size()); }
  std::string Name(int index) const override { return entries[static_cast<size_t>(index)].first; }
  std::string Address(int index) const override {
    return entries[static_cast<size_t>(index)].second;
  }
  void Remove(int index) override {
    entries.erase(entries.begin() + index);
    ++removed;
    if (on_remove) on_remove();
  }
  std::vector<std::pair<std::string, std::string>> entries;
  int removed = 0;
  std::function<void()> on_remove;
};

// Command 112: refused offline; connected, the editor opens in destination-list mode.
TEST_F(SendCommandsTest, SendToListOpensTheEditorInListMode) {
  Start();
  Run(112);
  EXPECT_EQ(prompt_.MessageTexts(),
            std::vector<QString>{QString::fromUtf8("ｵﾌﾗｲﾝ時は、宛先ﾘｽﾄを使って送信できません。")});
  EXPECT_EQ(app->send_editor(), nullptr);
  Connect();
  Run(112);
  auto* editor = dynamic_cast<SendEditor*>(app->send_editor());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->DestinationListMode());
}

// One mail per entry under the progress dialog; "中断(&S)" pressed while the second mail
// goes stops the run after it: two mails arrived, three entries remain, the editor stays.
TEST_F(SendCommandsTest, DestinationListStoppedAfterTwoOfFive) {
  Start([](Settings& settings) { settings.SetSendMailAll(0); });
  Connect();
  TestList list;
  for (int i = 1; i <= 5; ++i) {
    list.entries.push_back({Sjis("宛先") + std::to_string(i), "hanako@mirl.test"});
  }
  SetDestinationListSource([&list] { return &list; });
  EditorPresets presets;
  presets.destination_list = true;
  presets.subject = Sjis("全員へ");
  SendEditor* editor = OpenSendEditor(*app, presets);
  ASSERT_NE(editor, nullptr);
  editor->text_edit()->setPlainText(QStringLiteral("notice\n"));
  QString shown;
  list.on_remove = [&] {
    auto* dialog = editor->findChild<QDialog*>(QStringLiteral("dialog_119"));
    ASSERT_NE(dialog, nullptr);
    shown = dialog->findChild<QLabel*>(QStringLiteral("control_1039"))->text();
    if (list.removed == 2) dialog->findChild<QPushButton*>(QStringLiteral("button_2"))->click();
  };
  prompt_.ClearCalls();
  prompt_.QueueAnswer(MessageAnswer::kOk);
  Send(*editor);
  SetDestinationListSource(nullptr);
  EXPECT_EQ(shown, QString::fromUtf8("宛先2さん..."));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(Arrived(2).size(), 2u);
  EXPECT_EQ(app->send_editor(), editor) << "entries are left: the editor stays";
  EXPECT_FALSE(editor->SendingInProgress());
}

// Send file: the chosen file goes as a binary mail named by its subject. Offline it waits
// in the outbox; a mail the host refuses is kept there too, and the user is told.
TEST_F(SendCommandsTest, SendFileGoesOrWaitsInTheOutbox) {
  Start();
  const QString file = temp_.path() + QString::fromUtf8("/図面.bin");
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i % 251);
  std::ofstream(file.toStdString(), std::ios::binary) << bytes;
  auto address = [](const char* to) {
    return [to](QDialog& dialog) {
      EXPECT_EQ(Text(dialog, "control_1032"), QString::fromUtf8("図面.bin"));
      SetText(dialog, "control_1051", QString::fromLatin1(to));
      Click(dialog, "ok");
    };
  };
  constexpr int kSendFile = 111;

  // Offline: the record waits, the state is back to offline.
  prompt_.QueueFileName(file);
  prompt_.QueueDialogStep(address("hanako@mirl.test"));
  Run(kSendFile);
  EXPECT_EQ(FolderCount(store::kOutboxName), 1);
  EXPECT_EQ(app->settings().connection_state(), ConnectionState::Offline);
  EXPECT_EQ(QFileInfo(FromCp932(app->shared_body_path())).size(), 0);

  // Connected: refused by the host, kept in the outbox with a word to the user.
  prompt_.QueueAnswer(MessageAnswer::kNo);  // no send all after connecting
  Connect();
  prompt_.ClearCalls();
  prompt_.QueueFileName(file);
  prompt_.QueueDialogStep(address("nobody@mirl.test"));
  Run(kSendFile);
  EXPECT_EQ(FolderCount(store::kOutboxName), 2);
  ASSERT_FALSE(prompt_.MessageTexts().empty());
  EXPECT_EQ(prompt_.MessageTexts().back(),
            QString::fromUtf8("ﾌｧｲﾙを送信できなかったため、送信ﾄﾚｲに保存しました。"));
  EXPECT_EQ(app->settings().connection_state(), ConnectionState::Connected);

  // Connected and accepted: the file arrives under its name.
  prompt_.QueueFileName(file);
  prompt_.QueueDialogStep(address("hanako@mirl.test"));
  Run(kSendFile);
  const std::vector<std::string> mails = Arrived(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_NE(mails[0].find("filename*=UTF-8''%E5%9B%B3%E9%9D%A2.bin"), std::string::npos);
  EXPECT_EQ(FolderCount(store::kOutboxName), 2);
}

}  // namespace
}  // namespace mirl::testing
