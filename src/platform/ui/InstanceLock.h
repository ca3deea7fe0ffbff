// The single-instance check: whether another copy of a program runs on this
// machine, for the same user.
//
// The lock is an exclusive flock() on "<program>.lock" in $XDG_RUNTIME_DIR
// (or /tmp when it is not set). The first copy takes the lock and holds it
// for as long as the object lives; the kernel drops it when the process
// ends, however it ends, so a crashed copy leaves no stale lock. The file
// itself stays: removing it would let two copies lock two different files.
//
// Two InstanceLock objects see each other even in one process, since each
// opens the file on its own. The holder writes its process ID into the file,
// so a copy that is refused can say which copy holds the lock.
//
// Not thread-safe; one object per thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mdg::ui {

class InstanceLock {
 public:
  // program: a file name; characters other than letters, digits, '.', '-'
  // and '_' become '_'.
  explicit InstanceLock(std::string_view program, std::filesystem::path dir = DefaultDir());
  // Releases the lock.
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock when no one holds it; returns whether this object holds it.
  bool TryAcquire();
  bool Held() const { return fd_ >= 0; }
  // True when someone else holds the lock. Takes the lock otherwise, so the
  // next copy to ask sees this one. A lock file that cannot be opened counts
  // as no other copy.
  bool AnotherInstanceRunning();

  // The process ID the holder wrote; 0 when it is not known.
  long HolderProcessId() const;

  const std::filesystem::path& path() const { return path_; }
  // $XDG_RUNTIME_DIR, or /tmp.
  static std::filesystem::path DefaultDir();

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool open_failed_ = false;
};

}  // namespace mdg::ui
