// What drives the post window's checks: a tick every minute. The program uses a timer;
// tests tick by hand.
#pragma once

#include <functional>

namespace mirl {

class MinuteClock {
 public:
  virtual ~MinuteClock() = default;
  // Starts calling `tick` once a minute; false when no timer could be started.
  virtual bool Start(std::function<void()> tick) = 0;
  virtual void Stop() = 0;
  virtual bool running() const = 0;
};

}  // namespace mirl
