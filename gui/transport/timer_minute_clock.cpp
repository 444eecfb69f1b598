/*
 * Implements MinuteClock with a repeating QTimer that calls the given tick every kCheckIntervalMs.
 */
#include "gui/transport/timer_minute_clock.h"

#include "gui/transport/transport_resources.h"

namespace mirl {

bool TimerMinuteClock::Start(std::function<void()> tick) {
  // Drops an earlier tick, so a restart never calls two.
  timer_.disconnect();
  QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
  timer_.start(kCheckIntervalMs);
  return timer_.isActive();
}

}  // namespace mirl
