/*
 * Builds and reads a mail home for tests: a directory with FORDER and IDX. AddMails writes each
 * mail as CP932 lines ending in CRLF, closes it with a "." line, and appends the file through
 * store::MailFolder. The reading helpers open a fresh MailFolder on every call, so they see what
 * is on disk now. MailWindowTest stores the home in the settings before start-up and drives the
 * main frame, settling the posted messages after each step.
 */
#include "support/mail_home.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QListWidget>

#include "core/message/header_text.h"
#include "core/settings/settings.h"
#include "core/store/index_entry.h"
#include "core/store/mail_folder.h"
#include "gui/app/app_resources.h"
#include "gui/app/cp932_text.h"
#include "gui/app/main_frame.h"

namespace mirl::testing {
namespace {

std::string Cp932(const QString& text) { return ToCp932(text); }

}  // namespace

TestMail NumberedMail(int n, int body_lines) {
  TestMail mail;
  mail.from = QStringLiteral("sender%1@example.jp").arg(n, 2, 10, QLatin1Char('0'));
  mail.subject = QString::fromUtf8("件名%1").arg(n, 2, 10, QLatin1Char('0'));
  mail.date = QStringLiteral("Thu, %1 Jan 1998 10:00:00 +0900").arg(n);
  for (int line = 0; line < body_lines; ++line) {
    mail.body << QString::fromUtf8("本文%1の%2行目").arg(n).arg(line + 1);
  }
  return mail;
}

MailHome::MailHome(const QString& directory) : path_(directory) {
  QDir().mkpath(path_ + QStringLiteral("/FORDER"));
  QDir().mkpath(path_ + QStringLiteral("/IDX"));
}

// Header order is the leading lines, From, Subject and Date, the extra lines, then a blank line,
// the body and a closing "." line.
void MailHome::AddMails(const QString& folder, const std::vector<TestMail>& mails) const {
  std::string text;
  for (const TestMail& mail : mails) {
    const QStringList header = {QStringLiteral("From: ") + mail.from,
                                QStringLiteral("Subject: ") + mail.subject,
                                QStringLiteral("Date: ") + mail.date};
    for (const QString& line :
         mail.leading_headers + header + mail.extra_headers + QStringList{QString()} + mail.body) {
      text += Cp932(line) + "\r\n";
    }
    text += ".\r\n";
  }
  const QString file = path_ + QStringLiteral("/incoming.txt");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(text.data(), static_cast<qint64>(text.size()));
  out.close();
  // AddFolders relies on the same OpenFolder call to create a missing folder.
  store::MailFolder target(path_.toStdString());
  ASSERT_TRUE(target.OpenFolder(Cp932(folder)));
  ASSERT_TRUE(target.AppendFile(file.toStdString()));
  QFile::remove(file);
}

void MailHome::AddFolders(const QStringList& folders) const {
  for (const QString& name : folders) {
    store::MailFolder folder(path_.toStdString());
    ASSERT_TRUE(folder.OpenFolder(Cp932(name)));
  }
}

// -1 when the folder cannot be opened, which keeps it apart from an empty folder's 0.
int MailHome::Count(const QString& folder) const {
  store::MailFolder open(path_.toStdString());
  return open.OpenFolder(Cp932(folder)) ? open.GetCount() : -1;
}

// Reads each mail's header up to the blank line or the closing ".". A mail without a Subject line
// adds nothing, so positions in the result can differ from mail indexes.
QStringList MailHome::Subjects(const QString& folder) const {
  store::MailFolder open(path_.toStdString());
  QStringList subjects;
  if (!open.OpenFolder(Cp932(folder))) return subjects;
  for (int m = 0; m < open.GetCount(); ++m) {
    open.SeekMessage(m);
    std::string line;
    while (open.ReadLine(line) && line != "\n" && line != ".\n") {
      if (const auto value = message::FieldValue(message::WithoutLineEnd(line), "Subject: ")) {
        subjects << FromCp932(*value);
      }
    }
  }
  return subjects;
}

// One entry of mark bits per mail, in mail index order.
std::vector<uint32_t> MailHome::Marks(const QString& folder) const {
  store::MailFolder open(path_.toStdString());
  std::vector<uint32_t> marks;
  if (!open.OpenFolder(Cp932(folder))) return marks;
  for (int m = 0; m < open.GetCount(); ++m) marks.push_back(open.GetMarkBits(m));
  return marks;
}

// The name is used as it is, not converted to CP932, and a directory of that name counts as well.
bool MailHome::HasFolder(const QString& folder) const {
  return QFile::exists(path_ + QStringLiteral("/FORDER/") + folder);
}

QStringList MailListLines(MainFrame& frame) {
  QStringList lines;
  QAbstractItemModel* model = frame.mail_list()->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    lines << model->index(row, 0).data().toString();
  }
  return lines;
}

// Returns the first row whose text equals the name exactly.
int FolderRowOf(MainFrame& frame, const QString& name) {
  for (int row = 0; row < frame.folder_list()->count(); ++row) {
    if (frame.folder_list()->item(row)->text() == name) return row;
  }
  return -1;
}

// The home lies under the test's temporary directory and is written into the settings before any
// test starts the application.
void MailWindowTest::SetUp() {
  GuiTest::SetUp();
  home_ = std::make_unique<MailHome>(temp_.path() + QStringLiteral("/mail"));
  const std::string path = home_->path().toStdString();
  StoreSettings([&path](Settings& settings) { settings.SetHomeDir(path); });
}

void MailWindowTest::Start() {
  StartApp();
  Settle();
}

// Four rounds cover a chain of up to four posted steps.
void MailWindowTest::Settle() {
  // Messages post further messages (open -> title -> show): a few rounds run them all.
  for (int round = 0; round < 4; ++round) ProcessPostedEvents();
}

// m = -1 by default, the value the mail index takes when it is not chosen.
void MailWindowTest::OpenFolder(const QString& name, int m) {
  const int row = FolderRowOf(frame(), name);
  ASSERT_GE(row, 0) << name.toStdString();
  // As a click on the row does, with the mail index of our choice.
  frame().SelectFolderRow(row);
  frame().messages().Send(UM_OPEN_FOLDER, row, m);
  Settle();
}

// Command states are refreshed first, so the enabled check follows the current selection and
// folder.
bool MailWindowTest::Run(int id) {
  QAction* action = frame().commands().Action(id);
  if (action == nullptr) {
    ADD_FAILURE() << "no command " << id;
    return false;
  }
  frame().RefreshCommandStates();
  if (!action->isEnabled()) return false;
  action->trigger();
  Settle();
  return true;
}

}  // namespace mirl::testing
