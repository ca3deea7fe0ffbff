#include "host/client/SessionLease.h"

#include <cstdio>
#include <memory>

#include "database/Sessions.h"
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

namespace mdg::hostapp {

SessionLease::SessionLease(Opener open, Long session_id, int lease_seconds,
                           std::chrono::seconds renew_every)
    : open_(std::move(open)),
      session_id_(session_id),
      lease_seconds_(lease_seconds),
      renew_every_(renew_every),
      thread_([this] { Run(); }) {}

SessionLease::~SessionLease() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SessionLease::Run() {
  std::unique_ptr<db::Connection> conn;
  bool reported = false;
  auto wait = renew_every_;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, wait, [this] { return stopping_; })) {
    lock.unlock();
    try {
      if (!conn) {
        conn = open_();
        // Short waits, tried again soon: the client object must be able to
        // end at any time without waiting for a renewal behind another
        // workstation's save.
        conn->SetCommandTimeout(1);
      }
      database::RenewSession(*conn, session_id_, lease_seconds_);
      reported = false;
      wait = renew_every_;
    } catch (const VbError& e) {
      // Waiting for another workstation's save is no news.
      if (!reported && e.number() != err::kLockUnavailable) {
        std::fprintf(stderr, "the lease of host session %ld could not be renewed yet: %s\n",
                     static_cast<long>(session_id_), e.what());
        reported = true;
      }
      wait = std::chrono::seconds(1);
    } catch (...) {
      wait = std::chrono::seconds(1);
    }
    lock.lock();
  }
}

}  // namespace mdg::hostapp
