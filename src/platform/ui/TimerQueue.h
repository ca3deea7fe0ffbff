// The pending one-shot timers of a Ui that has no clock of its own.
//
// A timer is added with its interval and callback and gets an ID (never 0).
// Take() removes a timer and hands back its callback, so the caller runs it
// after the timer is gone: a callback that kills its own timer finds it
// already ended, and one that starts a new timer gets a new ID.
//
// Used on the user-interface thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/errors/Convert.h"

namespace mdg::ui {

class TimerQueue {
 public:
  struct Timer {
    Long id = 0;
    int milliseconds = 0;
    std::function<void()> callback;
  };

  Long Add(int milliseconds, std::function<void()> callback);
  // Returns false when no such timer is pending.
  bool Kill(Long id);
  // Removes the timer and returns its callback; an empty function when no
  // such timer is pending.
  std::function<void()> Take(Long id);
  // The IDs pending now, oldest first.
  std::vector<Long> PendingIds() const;
  bool Empty() const { return timers_.empty(); }
  const std::vector<Timer>& Pending() const { return timers_; }

  // Runs every timer pending at the call, oldest first (not those that the
  // callbacks start); returns how many ran.
  int RunPending();

 private:
  std::vector<Timer> timers_;
  Long next_id_ = 0;
};

}  // namespace mdg::ui
