// The signature dialog: files of the home directory saved, shown, replaced and deleted,
// with the questions that guard changed text and existing files.
#include "gui/compose/signature_dialog.h"

#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>

#include "gui/app/cp932_text.h"
#include "gui/compose/compose_command_resources.h"
#include "support/mail_home.h"

namespace mirl::testing {
namespace {

// Looks the editor up by object name, so the dialog must keep that name; findChild yields null on
// a miss, and the callers here use the result without checking.
QPlainTextEdit* SignatureText(QDialog& dialog) {
  return dialog.findChild<QPlainTextEdit*>(QStringLiteral("signature_text"));
}
QListWidget* SignatureList(QDialog& dialog) {
  return dialog.findChild<QListWidget*>(QStringLiteral("signature_list"));
}
// Rows are read in display order, so comparisons against a QStringList also check the order, e.g.
// default.sig before yamada.sig.
QStringList Entries(QDialog& dialog) {
  QStringList entries;
  for (int row = 0; row < SignatureList(dialog)->count(); ++row)
    entries << SignatureList(dialog)->item(row)->text();
  return entries;
}
// Typing replaces the text as a user's edit does (marking it changed).
void Type(QDialog& dialog, const QString& text) {
  // Selecting everything first makes the insert replace the whole text instead of adding at the
  // cursor.
  SignatureText(dialog)->selectAll();
  SignatureText(dialog)->insertPlainText(text);
}
void SelectEntry(QDialog& dialog, const QString& entry) {
  const QList<QListWidgetItem*> found = SignatureList(dialog)->findItems(entry, Qt::MatchExactly);
  // Exactly one exact match is required, so a missing or duplicated entry fails here; the ASSERT
  // leaves only this helper, and the caller goes on.
  ASSERT_EQ(found.size(), 1) << entry.toStdString();
  SignatureList(dialog)->setCurrentItem(found.front());
}

class SignatureDialogTest : public MailWindowTest {
 protected:
  QString SignatureFile(const QString& name) const {
    // home() is reached through a const_cast of this so that this const helper can build the path
    // inside the home directory.
    return const_cast<SignatureDialogTest*>(this)->home().path() + u'/' + name;
  }
  // Bytes are written unchanged, so fixtures keep their CRLF or LF line ends; a failed open aborts
  // only this helper.
  void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(SignatureFile(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray ReadFile(const QString& name) {
    QFile file(SignatureFile(name));
    // An unopenable file reads as an empty array, so a missing file and an empty file compare
    // alike.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Converts UTF-8 literals to QString so they compare directly with MessageTexts().
  std::vector<QString> Messages(std::initializer_list<const char*> texts) {
    std::vector<QString> messages;
    for (const char* text : texts) messages.push_back(QString::fromUtf8(text));
    return messages;
  }
};

TEST_F(SignatureDialogTest, SaveSelectAndDelete) {
  WriteFile(QStringLiteral("default.sig"), "Taro\r\nexample.jp\r\n");
  // Only .sig files are listed, so this file must not appear among the entries.
  WriteFile(QStringLiteral("notes.txt"), "not a signature\r\n");
  Start();
  prompt_.QueueDialogStep([this](QDialog& dialog) {
    EXPECT_EQ(Entries(dialog), QStringList{QStringLiteral("default.sig")});
    SelectEntry(dialog, QStringLiteral("default.sig"));
    // The stored "Taro\r\nexample.jp\r\n" is shown with LF line ends and no final newline, and the
    // name field shows the file name without ".sig".
    EXPECT_EQ(SignatureText(dialog)->toPlainText(), QStringLiteral("Taro\nexample.jp"));
    EXPECT_EQ(Text(dialog, "signature_name"), QStringLiteral("default"));

    // A new one under a new name: written, listed and selected.
    Type(dialog, QString::fromUtf8("山田\n太郎"));
    SetText(dialog, "signature_name", QStringLiteral("yamada"));
    Click(dialog, "save");
    EXPECT_EQ(Entries(dialog),
              (QStringList{QStringLiteral("default.sig"), QStringLiteral("yamada.sig")}));
    EXPECT_EQ(SignatureList(dialog)->currentItem()->text(), QStringLiteral("yamada.sig"));

    // The old one back: nothing changed since the save, so nothing is asked.
    SelectEntry(dialog, QStringLiteral("default.sig"));
    EXPECT_EQ(SignatureText(dialog)->toPlainText(), QStringLiteral("Taro\nexample.jp"));

    // Deleting asks first; No keeps the file.
    Click(dialog, "delete");
    EXPECT_TRUE(QFile::exists(SignatureFile(QStringLiteral("default.sig"))));
    Click(dialog, "delete");
    EXPECT_FALSE(QFile::exists(SignatureFile(QStringLiteral("default.sig"))));
    EXPECT_EQ(Entries(dialog), QStringList{QStringLiteral("yamada.sig")});
    // After a delete, both the text and the name field are emptied.
    EXPECT_EQ(SignatureText(dialog)->toPlainText(), QString());
    EXPECT_EQ(Text(dialog, "signature_name"), QString());
    Click(dialog, "close");
  });
  // Answers are used in queue order by the prompts raised inside the dialog step.
  prompt_.QueueAnswer(MessageAnswer::kNo);
  prompt_.QueueAnswer(MessageAnswer::kYes);
  ASSERT_TRUE(Run(kCmdSignatures));
  EXPECT_TRUE(prompt_.ScriptDone());
  // Both delete clicks ask the same question, so the same text is recorded twice.
  EXPECT_EQ(prompt_.MessageTexts(),
            Messages({"ｼｸﾞﾈｰﾁｬ(default.sig)を削除します。\nよろしいですか。",
                      "ｼｸﾞﾈｰﾁｬ(default.sig)を削除します。\nよろしいですか。"}));
  // The save adds a final newline and writes CP932: "山田\n太郎" is stored as the CP932 bytes of
  // "山田\n太郎\n".
  EXPECT_EQ(ReadFile(QStringLiteral("yamada.sig")),
            QByteArray::fromStdString(ToCp932(QString::fromUtf8("山田\n太郎\n"))));
}

TEST_F(SignatureDialogTest, ChangedTextAndExistingFilesAreAskedFor) {
  WriteFile(QStringLiteral("a.sig"), "first\n");
  WriteFile(QStringLiteral("b.sig"), "second\n");
  Start();
  prompt_.QueueDialogStep([this](QDialog& dialog) {
    SelectEntry(dialog, QStringLiteral("a.sig"));
    // Editing after loading a.sig makes the next change of selection ask the changed-text
    // question.
    Type(dialog, QStringLiteral("first, changed"));
    // No keeps the changed text and its entry.
    SelectEntry(dialog, QStringLiteral("b.sig"));
    EXPECT_EQ(SignatureText(dialog)->toPlainText(), QStringLiteral("first, changed"));
    EXPECT_EQ(SignatureList(dialog)->currentItem()->text(), QStringLiteral("a.sig"));
    // Saving over b asks; No writes nothing, Yes replaces it.
    SetText(dialog, "signature_name", QStringLiteral("b"));
    // The first save over b.sig gets the second No, so b.sig keeps its old bytes; the next save
    // gets Yes.
    Click(dialog, "save");
    EXPECT_EQ(ReadFile(QStringLiteral("b.sig")), QByteArray("second\n"));
    Click(dialog, "save");
    EXPECT_EQ(ReadFile(QStringLiteral("b.sig")), QByteArray("first, changed\n"));
    EXPECT_EQ(SignatureList(dialog)->currentItem()->text(), QStringLiteral("b.sig"));
    // Saved text counts as unchanged; text changed again is given up on Yes.
    Type(dialog, QStringLiteral("dropped"));
    // The fourth answer, Yes, gives up "dropped" and loads a.sig from disk, which still holds
    // "first".
    SelectEntry(dialog, QStringLiteral("a.sig"));
    EXPECT_EQ(SignatureText(dialog)->toPlainText(), QStringLiteral("first"));
    Click(dialog, "close");
  });
  // The four answers line up with the four prompts expected below: changed, exists, exists,
  // changed.
  for (const MessageAnswer answer :
       {MessageAnswer::kNo, MessageAnswer::kNo, MessageAnswer::kYes, MessageAnswer::kYes})
    prompt_.QueueAnswer(answer);
  ASSERT_TRUE(Run(kCmdSignatures));
  EXPECT_TRUE(prompt_.ScriptDone());
  const QString changed = QString::fromUtf8(kStrSignatureChanged);
  const QString exists = QString::fromUtf8(kStrSignatureExists);
  EXPECT_EQ(prompt_.MessageTexts(), (std::vector<QString>{changed, exists, exists, changed}));
  // a.sig was never saved over, so its file keeps its original bytes.
  EXPECT_EQ(ReadFile(QStringLiteral("a.sig")), QByteArray("first\n"));
}

TEST_F(SignatureDialogTest, NamesThatCannotBeSavedAreRefused) {
  Start();
  // Each name is tried in turn, and each refusal raises exactly one message in the listed order,
  // with no file written.
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"", "ｼｸﾞﾈｰﾁｬ名が指定されていません。"},
      {"ninechars", "ｼｸﾞﾈｰﾁｬ名は 8 文字以内で入力してください。"},
      // Five double-byte characters are ten bytes.
      {"山田太郎様", "ｼｸﾞﾈｰﾁｬ名は 8 文字以内で入力してください。"},
      // A name never reaches outside the home directory.
      {"../x", "ﾌｧｲﾙのｵｰﾌﾟﾝに失敗しました。"},
      {"a/b", "ﾌｧｲﾙのｵｰﾌﾟﾝに失敗しました。"},
  };
  // cases is captured by reference; this is sound because the step runs within Run below, while
  // cases is still alive.
  prompt_.QueueDialogStep([&cases](QDialog& dialog) {
    // The text is set once, so only the name decides whether a save is refused.
    Type(dialog, QStringLiteral("text"));
    for (const auto& c : cases) {
      SetText(dialog, "signature_name", QString::fromUtf8(c.name));
      Click(dialog, "save");
    }
    EXPECT_EQ(Entries(dialog), QStringList());
    // Eight bytes are enough.
    SetText(dialog, "signature_name", QString::fromUtf8("山田太郎"));
    Click(dialog, "save");
    EXPECT_EQ(Entries(dialog), QStringList{QString::fromUtf8("山田太郎.sig")});
    Click(dialog, "close");
  });
  ASSERT_TRUE(Run(kCmdSignatures));
  std::vector<QString> expected;
  for (const auto& c : cases) expected.push_back(QString::fromUtf8(c.message));
  EXPECT_EQ(prompt_.MessageTexts(), expected);
  // The relative name must not have created a file next to the home directory.
  EXPECT_FALSE(QFile::exists(home().path() + QStringLiteral("/../x.sig")));
  EXPECT_TRUE(QFile::exists(SignatureFile(QString::fromUtf8("山田太郎.sig"))));
}

TEST_F(SignatureDialogTest, AFileThatCannotBeReadEmptiesTheText) {
  WriteFile(QStringLiteral("gone.sig"), "text\n");
  Start();
  prompt_.QueueDialogStep([this](QDialog& dialog) {
    // Listed when the dialog opened, removed since.
    ASSERT_TRUE(QFile::remove(SignatureFile(QStringLiteral("gone.sig"))));
    // No answer is queued and only the open-failure message is expected, so this text must not
    // raise the changed-text question.
    SignatureText(dialog)->setPlainText(QStringLiteral("shown before"));
    SelectEntry(dialog, QStringLiteral("gone.sig"));
    // The failed read empties the text instead of keeping what was shown before.
    EXPECT_EQ(SignatureText(dialog)->toPlainText(), QString());
    Click(dialog, "close");
  });
  ASSERT_TRUE(Run(kCmdSignatures));
  EXPECT_EQ(prompt_.MessageTexts(), Messages({"ﾌｧｲﾙのｵｰﾌﾟﾝに失敗しました。"}));
}

}  // namespace
}  // namespace mirl::testing
