// Keeps a host session's lease running while its client object lives.
//
// Other workstations take a session whose lease has run out for one that
// crashed, and take over its locks. So the lease is renewed in the
// background, on a connection of its own, also while the client object
// waits on the operator (an open dialog holds its component lock for as long
// as the operator likes). A renewal that finds the site's write lock taken
// (another workstation saving) is tried again every second; a lease that
// runs out meanwhile lets nobody in, as taking a lock over needs the write
// lock too.
//
// Not copyable. The destructor stops the renewals and returns at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/db/Connection.h"
#include "platform/errors/Convert.h"

namespace mdg::hostapp {

class SessionLease {
 public:
  // `open` opens the lease's own connection to the site (again after a
  // failure); it runs on the lease's thread.
  using Opener = std::function<std::unique_ptr<db::Connection>()>;
  SessionLease(Opener open, Long session_id, int lease_seconds, std::chrono::seconds renew_every);
  ~SessionLease();
  SessionLease(const SessionLease&) = delete;
  SessionLease& operator=(const SessionLease&) = delete;

 private:
  void Run();

  const Opener open_;
  const Long session_id_;
  const int lease_seconds_;
  const std::chrono::seconds renew_every_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace mdg::hostapp
