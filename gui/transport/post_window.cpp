/*
 * Runs a minimised top-level window, mirrored in the tray where there is one, that counts the
 * clock's minutes through NewMailCounter and posts itself UM_POST_CHECK when a check is due. Its
 * messages go through the MessageTable filled in the constructor and dispatched from event(), so
 * checks, resets, notices and open requests run later from the event loop, not inside whoever sent
 * them. Check takes the session by moving the connection state from Connected to Busy and back,
 * then updates the counter, icon and title, and may post UM_POST_NOTIFY for the notice dialog. Any
 * attempt to open the window becomes a receive command on the main window.
 */
#include "gui/transport/post_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "core/settings/settings.h"
#include "core/transport/host_mailbox.h"
#include "core/transport/notice_text.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/app/main_frame.h"
#include "gui/transport/host_call.h"
#include "gui/transport/minute_clock.h"
#include "gui/transport/notice_dialog.h"
#include "gui/transport/post_icons.h"
#include "gui/transport/transport_resources.h"

namespace mirl {
namespace {

// The window system's question whether a minimised window may open.
constexpr int kQueryOpenMessage = 0x0013;

}  // namespace

PostWindow::PostWindow(Application& app, std::unique_ptr<MinuteClock> clock)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint),
      app_(app),
      clock_(std::move(clock)) {
  setObjectName(QString::fromLatin1(kPostWindowClass));
  // The close accepted in closeEvent therefore also deletes the window.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8(kPostTitle));
  resize(200, 60);
  // Starts as the no-new-mail icon, which also sets icon_id_.
  SetIcon(kNoNewMailIcon);

  // Each handler runs when its message reaches event(); the count travels in the first parameter.
  messages_.Register(UM_POST_CHECK, [this](qintptr, qintptr) { Check(); });
  messages_.Register(UM_POST_RESET,
                     [this](qintptr count, qintptr) { Reset(static_cast<int>(count)); });
  messages_.Register(UM_POST_NOTIFY,
                     [this](qintptr count, qintptr) { Notify(static_cast<int>(count)); });
  // UM_POST_IGNORED gets a handler that does nothing.
  messages_.Register(UM_POST_IGNORED, [](qintptr, qintptr) {});
  messages_.Register(kQueryOpenMessage, [this](qintptr, qintptr) { OpenIcon(); });

  // Without a tray, tray_ stays null and every later use checks for that.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    tray_ = new QSystemTrayIcon(windowIcon(), this);
    tray_->setToolTip(windowTitle());
    auto* menu = new QMenu(this);
    menu->addAction(QString::fromUtf8(kPostOpenItem), this, &PostWindow::OpenIcon);
    tray_->setContextMenu(menu);
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
              // Single and double clicks open the icon; the context menu is left to the tray.
              if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                OpenIcon();
            });
  }
}

PostWindow::~PostWindow() {
  if (clock_) clock_->Stop();
  // notice_ is a QPointer, so data() is null once the dialog is gone, and deleting null does
  // nothing.
  delete notice_.data();
}

bool PostWindow::Create() {
  // Starts as an icon, which changeEvent keeps it as; the main window is reactivated so it keeps
  // the focus.
  showMinimized();
  if (tray_ != nullptr) tray_->show();
  if (MainFrame* frame = app_.main_frame()) frame->activateWindow();
  return true;
}

bool PostWindow::Start() {
  // Fails without a clock or when the clock does not start; the caller then posts no first check.
  // The reset with 0 runs later through the table and sets the icon, baseline and title.
  if (!clock_ || !clock_->Start([this] { Tick(); })) return false;
  counter_.Start();
  messages_.Send(UM_POST_RESET, 0);
  return true;
}

NoticeDialog* PostWindow::notice() const { return notice_.data(); }

bool PostWindow::timer_running() const { return clock_ && clock_->running(); }

void PostWindow::Tick() {
  // MailChkTime is read at every tick, so a change applies at once.
  const Settings& settings = app_.settings();
  // The counter decides from the minutes counted and MailChkTime whether a check is due, and is
  // told whether a transfer holds the session.
  if (counter_.Tick(settings.MailChkTime(), settings.connection_state() == ConnectionState::Busy)) {
    // Posted, not called, so the check runs from the event loop after the tick returns.
    MessageTable::Post(this, UM_POST_CHECK);
  }
}

void PostWindow::Check() {
  Settings& settings = app_.settings();
  // A check posted before a transfer started waits for the next tick: the session is
  // never used by two calls at once.
  if (settings.connection_state() != ConnectionState::Connected) return;
  // Busy marks the session as taken; Receive, SendAll and OpenIcon refuse while it holds.
  settings.set_connection_state(ConnectionState::Busy);
  // A negative count means the check failed.
  int waiting = -1;
  std::string error;
  {
    // Nobody asked for this check: a host out of reach is no reason for a box every minute.
    HostCall call(app_, nullptr, QString::fromUtf8(kStatusChecking), HostCall::Errors::kKeep);
    // The HostCall above has no parent window and uses kKeep, so the host's error is kept for
    // kept_error.
    waiting = HostMailbox(app_.host_session(), call).CountWaiting();
    error = call.kept_error();
  }
  // A failure with no text is shown as "?" so that it still differs from the empty string that
  // means success; a success clears an earlier failure.
  ShowCheckFailure(waiting < 0 ? FromCp932(error.empty() ? std::string("?") : error) : QString());
  // grew turns the icon to new mail and beeps; changed rewrites the title; new_mails is what the
  // notice will report.
  const NewMailCounter::CheckOutcome outcome = counter_.ApplyCheck(waiting);
  if (outcome.grew) {
    SetIcon(kNewMailIcon);
    QApplication::beep();
  }
  if (outcome.changed) UpdateTitle();
  // The state may have moved on while the call ran (a disconnect).
  if (settings.connection_state() == ConnectionState::Busy)
    settings.set_connection_state(ConnectionState::Connected);
  unsetCursor();
  // Posted with PostTop at 1, so the notice opens after this check has released the session.
  if (outcome.grew && settings.PostTop() == 1)
    MessageTable::Post(this, UM_POST_NOTIFY, outcome.new_mails);
  // Commands that depend on the Busy state are re-enabled.
  if (MainFrame* frame = app_.main_frame()) frame->RefreshCommandStates();
}

void PostWindow::Reset(int baseline) {
  // Any open notice is closed even when the timer is stopped.
  CloseNotice();
  unsetCursor();
  // With the clock stopped, the icon and count stay as they are.
  if (!timer_running()) return;
  SetIcon(kNoNewMailIcon);
  // baseline is the number still waiting on the host after a receive, or 0 at start, so later
  // checks report only mail beyond it.
  counter_.Reset(baseline);
  UpdateTitle();
}

void PostWindow::Notify(int new_mails) {
  const Settings& settings = app_.settings();
  // Uses the real name when one is set, otherwise the login name.
  const std::string& name =
      settings.RealUserName().empty() ? settings.UserName() : settings.RealUserName();
  const bool open = notice_ != nullptr;
  // The counter returns the total since the notice opened, told whether a notice is already open.
  const int total = counter_.Announce(new_mails, open);
  // One dialog is reused: while it is open, a new notice only updates its texts and brings it
  // forward.
  if (!open) {
    notice_ = new NoticeDialog;
    connect(notice_, &NoticeDialog::okPressed, this, &PostWindow::CloseNotice);
    // Receive closes the notice and posts the same open request as the icon, which becomes a
    // receive.
    connect(notice_, &NoticeDialog::receivePressed, this, [this] {
      CloseNotice();
      MessageTable::Post(this, kQueryOpenMessage);
    });
  }
  // The formats go through CP932 because FormatNotice works on the program's byte strings.
  notice_->SetTexts(
      FromCp932(FormatNotice(ToCp932(QString::fromUtf8(kStrNewMailNotice)), name, new_mails)),
      FromCp932(FormatNotice(ToCp932(QString::fromUtf8(kStrNoticeTotal)), {}, total)));
  notice_->ShowOnTop();
}

void PostWindow::CloseNotice() {
  // deleteLater, because CloseNotice runs from the dialog's own signals and the dialog must
  // outlive that call.
  if (notice_) notice_->deleteLater();
  // Cleared at once, so Notify and OpenIcon see no dialog before the deletion happens.
  notice_ = nullptr;
}

void PostWindow::OpenIcon() {
  const Settings& settings = app_.settings();
  // Dropped during a check or transfer; while a notice is open, it is brought forward instead of
  // receiving.
  if (settings.connection_state() == ConnectionState::Busy) return;
  if (notice_) {
    notice_->ShowOnTop();
    return;
  }
  MainFrame* frame = app_.main_frame();
  if (frame == nullptr) return;
  // The receive is posted, then the main window is restored and raised.
  frame->PostCommand(kCmdReceive);
  // Only the minimised bit is cleared, so a maximised state survives.
  if (frame->isMinimized()) frame->setWindowState(frame->windowState() & ~Qt::WindowMinimized);
  frame->show();
  frame->raise();
  frame->activateWindow();
}

void PostWindow::SetIcon(int icon_id) {
  icon_id_ = icon_id;
  setWindowIcon(PostIcon(icon_id));
  if (tray_ != nullptr) tray_->setIcon(windowIcon());
}

void PostWindow::UpdateTitle() {
  // The title carries the count; the tooltip adds the last failure on a second line.
  setWindowTitle(
      QString::fromUtf8(kPostTitleFormat).arg(QString::fromUtf8(kPostTitle)).arg(counter_.count()));
  // A failing check stays visible where the count is shown until a check succeeds.
  const QString tip =
      check_failure_.isEmpty()
          ? windowTitle()
          : windowTitle() + u'\n' + QString::fromUtf8(kStatusCheckFailed).arg(check_failure_);
  setToolTip(tip);
  if (tray_ != nullptr) tray_->setToolTip(tip);
}

void PostWindow::ShowCheckFailure(const QString& failure) {
  // An empty failure after a failed check clears the tooltip line but puts no status text.
  if (failure == check_failure_) return;  // said once; the same failure again says nothing
  check_failure_ = failure;
  UpdateTitle();
  if (failure.isEmpty()) return;
  if (MainFrame* frame = app_.main_frame()) {
    // simplified() folds line breaks and runs of spaces into one line for the status bar.
    frame->SetStatusText(QString::fromUtf8(kStatusCheckFailed).arg(failure.simplified()));
  }
}

bool PostWindow::event(QEvent* event) {
  // Table messages stop here; everything else goes to QWidget.
  if (messages_.HandleEvent(event)) return true;
  return QWidget::event(event);
}

void PostWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Acts only when a state change has left the window shown and not minimised, which happens when
  // it is restored or maximised.
  if (event->type() != QEvent::WindowStateChange || isMinimized() || !isVisible()) return;
  // It stays an icon: opening it means receiving.
  QTimer::singleShot(0, this, [this] { showMinimized(); });
  // The minimise was queued with a zero timer so it runs after this state change finishes; the
  // restore itself counts as a query-open and so receives.
  MessageTable::Post(this, kQueryOpenMessage);
}

void PostWindow::closeEvent(QCloseEvent* event) {
  // The window system's close is refused; the program closes it at disconnect and
  // shutdown.
  if (event->spontaneous()) {
    // Closes from the window system (title bar, system menu) are spontaneous and refused; close()
    // from the program is not spontaneous and goes through.
    event->ignore();
    return;
  }
  // The clock stops before deletion so no tick reaches a closing window.
  if (clock_) clock_->Stop();
  CloseNotice();
  event->accept();
}

void PostWindow::contextMenuEvent(QContextMenuEvent* event) {
  // The right-click menu offers the same open item as the tray.
  QMenu menu(this);
  menu.addAction(QString::fromUtf8(kPostOpenItem), this, &PostWindow::OpenIcon);
  menu.exec(event->globalPos());
}

}  // namespace mirl
