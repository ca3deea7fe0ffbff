/*
 * Keeps the timers in a vector in the order they were added, with IDs counting up from 1, and
 * moves a callback out before erasing its entry, while the interval is stored but never waited for
 * here.
 */
#include "platform/ui/TimerQueue.h"

#include <algorithm>

namespace mdg::ui {

Long TimerQueue::Add(int milliseconds, std::function<void()> callback) {
  timers_.push_back(Timer{++next_id_, milliseconds, std::move(callback)});
  return next_id_;
}

bool TimerQueue::Kill(Long id) {
  return std::erase_if(timers_, [id](const Timer& t) { return t.id == id; }) > 0;
}

std::function<void()> TimerQueue::Take(Long id) {
  auto it =
      std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
  if (it == timers_.end()) return {};
  auto callback = std::move(it->callback);
  timers_.erase(it);
  return callback;
}

std::vector<Long> TimerQueue::PendingIds() const {
  std::vector<Long> ids;
  ids.reserve(timers_.size());
  for (const Timer& t : timers_) ids.push_back(t.id);
  return ids;
}

int TimerQueue::RunPending() {
  int ran = 0;
  // PendingIds() returns a copy, so callbacks can add or kill timers without disturbing this loop.
  for (Long id : PendingIds()) {
    // A callback may have killed a later timer.
    if (auto callback = Take(id)) {
      callback();
      ++ran;
    }
  }
  return ran;
}

}  // namespace mdg::ui
