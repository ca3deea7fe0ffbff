/*
 * Detects a second running instance by an exclusive flock on a file named after the program.
 * TryAcquire keeps the descriptor open in fd_, and the lock lasts until the destructor closes it.
 * The holder's process ID in the file is information only; the lock itself decides.
 */
#include "platform/ui/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace mdg::ui {
namespace {

std::string FileName(std::string_view program) {
  std::string name;
  for (char c : program) {
    const bool plain =
        std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    name += plain ? c : '_';
  }
  // The prefix keeps an empty or dots-only name from yielding a bare suffix: "" gives "_.lock".
  if (name.empty() || name == "." || name == "..") name = "_" + name;
  return name + ".lock";
}

}  // namespace

std::filesystem::path InstanceLock::DefaultDir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') return runtime;
  return "/tmp";
}

InstanceLock::InstanceLock(std::string_view program, std::filesystem::path dir)
    : path_(dir / FileName(program)) {}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

bool InstanceLock::TryAcquire() {
  // Needed because flock treats a second open of the file as a rival, even within one process.
  if (fd_ >= 0) return true;
  // Opened without truncating, so a failed attempt leaves the holder's process ID readable.
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    open_failed_ = true;
    return false;
  }
  open_failed_ = false;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return true;
}

long InstanceLock::HolderProcessId() const {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[32] = {};
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  return (end != text && pid > 0) ? pid : 0;
}

bool InstanceLock::AnotherInstanceRunning() {
  // TryAcquire must run first, as it sets open_failed_. Asking also takes the lock when it is
  // free, and a file that cannot be opened counts as no other instance.
  return !TryAcquire() && !open_failed_;
}

}  // namespace mdg::ui
