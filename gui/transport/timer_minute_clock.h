// The post window's one-minute timer.
#pragma once

#include <QTimer>

#include "gui/transport/minute_clock.h"

namespace mirl {

class TimerMinuteClock : public MinuteClock {
 public:
  bool Start(std::function<void()> tick) override;
  void Stop() override { timer_.stop(); }
  bool running() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

}  // namespace mirl
