// One blocking call into the host library: the calling window disabled, the wait cursor and
// a status text for its length; the library's progress shows in the status text and keeps
// the windows painted (no user input is taken meanwhile). Errors the library reports are
// shown as message boxes, or only kept for a call the user did not start.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "lib/ruzirir/ruzirir.h"

namespace mirl {

class Application;

class HostCall : public ruzirir::HostListener {
 public:
  enum class Errors { kShow, kKeep };

  HostCall(Application& app, QWidget* window, const QString& status, Errors errors = Errors::kShow);
  ~HostCall() override;
  HostCall(const HostCall&) = delete;
  HostCall& operator=(const HostCall&) = delete;

  // Enables the window again and puts back "ﾚﾃﾞｨ"; also done at the end of the scope.
  void Finish();

  // With Errors::kKeep: the last error the library reported (CP932), empty when none.
  const std::string& kept_error() const { return kept_error_; }

  void ReportError(const std::string& message) override;
  bool Progress(Phase phase, long done, long total) override;

 private:
  Application& app_;
  QPointer<QWidget> window_;
  static constexpr int kProgressIntervalMs = 100;

  QString status_;
  Errors errors_;
  std::string kept_error_;
  bool finished_ = false;
  QElapsedTimer since_update_;
};

}  // namespace mirl
