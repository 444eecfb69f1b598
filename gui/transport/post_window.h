// The post window: a small top-level window, kept minimised, that exists while a session
// with the mail host is open. Every minute it counts; when the count of mails waiting on
// the host grows it changes its icon, beeps and (PostTop) shows a notice. Opening its icon
// receives. It mirrors itself in the desktop's tray where there is one.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "core/transport/new_mail_counter.h"
#include "gui/app/message_table.h"

class QSystemTrayIcon;

namespace mirl {

class Application;
class MinuteClock;
class NoticeDialog;

class PostWindow : public QWidget {
  Q_OBJECT

 public:
  // Deletes itself when it closes.
  PostWindow(Application& app, std::unique_ptr<MinuteClock> clock);
  ~PostWindow() override;

  // Shows the window as an icon and gives the main window back the activation.
  bool Create();
  // Starts the minute clock: then no minute is counted, and the count is reset to 0.
  bool Start();

  MessageTable& messages() { return messages_; }
  // Runs one minute of the clock (what the clock calls).
  void Tick();
  // The system asks whether the icon may open (double click, the open item, the notice's
  // "読込(&R)"): it stays an icon, and the mail is received.
  void OpenIcon();

  int count() const { return counter_.count(); }
  int icon_id() const { return icon_id_; }
  const QString& check_failure() const { return check_failure_; }
  NoticeDialog* notice() const;
  bool timer_running() const;

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Check();
  void Reset(int baseline);
  void Notify(int new_mails);
  void CloseNotice();
  void SetIcon(int icon_id);
  void UpdateTitle();
  // The last background check failed with `failure` (empty: it succeeded); said once.
  void ShowCheckFailure(const QString& failure);

  Application& app_;
  std::unique_ptr<MinuteClock> clock_;
  MessageTable messages_;
  NewMailCounter counter_;
  int icon_id_ = 0;
  QString check_failure_;  // why the last check failed; empty when it did not
  QPointer<NoticeDialog> notice_;
  QSystemTrayIcon* tray_ = nullptr;
};

}  // namespace mirl
