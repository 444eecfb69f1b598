// Mail for the GUI tests: a home directory of the test's own, folders filled with small
// mails written as the store keeps them, and the mail list as the user sees it.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/gui_test.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace mirl {
class MainFrame;
}

namespace mirl::testing {

struct TestMail {
  QString from;
  QString subject;
  QString date;  // a Date header value
  QStringList body;
  QStringList extra_headers;    // whole header lines after Date
  QStringList leading_headers;  // whole header lines before From
};

// A mail with a numbered sender, subject and date (day `n` of January 1998).
TestMail NumberedMail(int n, int body_lines = 3);

class MailHome {
 public:
  // The directory (native path, ASCII) becomes the home directory setting.
  explicit MailHome(const QString& directory);

  const QString& path() const { return path_; }
  // Appends the mails to the folder, creating it when missing (the name in UTF-8).
  void AddMails(const QString& folder, const std::vector<TestMail>& mails) const;
  // Creates empty folders.
  void AddFolders(const QStringList& folders) const;
  int Count(const QString& folder) const;
  // The subjects of a folder in load order, with their read marks ("R" when set).
  QStringList Subjects(const QString& folder) const;
  std::vector<uint32_t> Marks(const QString& folder) const;
  bool HasFolder(const QString& folder) const;

 private:
  QString path_;
};

// The lines the mail list pane shows, top down.
QStringList MailListLines(MainFrame& frame);
// Row of the folder list holding `name`, -1 when none.
int FolderRowOf(MainFrame& frame, const QString& name);

// A GUI test whose settings name a home directory of mail (home()) before start-up.
class MailWindowTest : public GuiTest {
 protected:
  void SetUp() override;
  MailHome& home() { return *home_; }
  // Starts the application and lets it open the inbox.
  void Start();
  // Opens a folder as a click on its row does, with mail index m, and runs what follows.
  void OpenFolder(const QString& name, int m = -1);
  // Runs the posted messages and the ones they post in turn.
  static void Settle();
  // Triggers a command by its id as a menu, button or key does; false when it is disabled.
  bool Run(int id);

 private:
  std::unique_ptr<MailHome> home_;
};

}  // namespace mirl::testing
