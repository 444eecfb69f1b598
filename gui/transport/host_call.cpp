#include "gui/transport/host_call.h"

#include <QApplication>
#include <QEventLoop>

#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/app/main_frame.h"

namespace mirl {
namespace {

void SetStatus(Application& app, const QString& text) {
  if (MainFrame* frame = app.main_frame()) frame->SetStatusText(text);
}

}  // namespace

HostCall::HostCall(Application& app, QWidget* window, const QString& status, Errors errors)
    : app_(app), window_(window), status_(status), errors_(errors) {
  SetStatus(app_, status_);
  if (window_) window_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The status text and the disabled window are seen before the call blocks.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

HostCall::~HostCall() { Finish(); }

void HostCall::Finish() {
  if (finished_) return;
  finished_ = true;
  QApplication::restoreOverrideCursor();
  if (window_) window_->setEnabled(true);
  SetStatus(app_, QString::fromUtf8(kStrReady));
}

void HostCall::ReportError(const std::string& message) {
  if (errors_ == Errors::kKeep) {
    kept_error_ = message;
    return;
  }
  app_.ShowMessage(FromCp932(message), {MessageButtons::kOk, MessageIcon::kExclamation});
}

bool HostCall::Progress(Phase phase, long done, long total) {
  // Repainting for every mail would cost more than the mail: a few times a second is
  // enough to show the count and keep the windows painted.
  const bool last = total > 0 && done >= total;
  if (since_update_.isValid() && since_update_.elapsed() < kProgressIntervalMs && !last) {
    return true;
  }
  since_update_.start();
  if (phase == Phase::kReceiving && total > 0) {
    SetStatus(app_, QStringLiteral("%1 %2/%3").arg(status_).arg(done).arg(total));
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return true;
}

}  // namespace mirl
