/*
 * Stores values as "KEY PATH=value" lines in a text file, with keys compared ignoring case. Read
 * returns the first matching line's value. Write loads all lines, changes or appends one, and puts
 * the whole text in a temporary file that then replaces the old one, so a reader sees either the
 * old content or the new. Failures are raised as host errors.
 */
#include "host/client/RegistryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "host/client/HostErrors.h"
#include "host/client/ResourceFiles.h"
#include "platform/db/Recordset.h"

namespace mdg::hostapp {

namespace {

struct Entry {
  std::string key;
  std::string value;
};

// The key and value of a "KEY PATH=value" line; nothing for other lines.
std::optional<Entry> ParseLine(const std::string& line) {
  const std::string t = Trim(line);
  if (t.empty() || t.front() == '#' || t.front() == ';' || t.front() == '[') return std::nullopt;
  // Splits at the first equals sign, so a value may contain more of them: "A\B = x=y" gives the
  // key "A\B" and the value "x=y".
  const auto eq = t.find('=');
  if (eq == std::string::npos) return std::nullopt;
  return Entry{Trim(std::string_view(t).substr(0, eq)), Trim(std::string_view(t).substr(eq + 1))};
}

[[noreturn]] void RaiseFileError(const std::string& what, const std::filesystem::path& file,
                                 int error_number) {
  Raise(hosterr::kFileError, what + " \"" + file.string() + "\": " + std::strerror(error_number));
}

void WriteAll(int fd, const std::string& text, const std::filesystem::path& file) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal interrupted the call before anything was written, so the same part is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseFileError("Cannot write the registry file", file, errno);
    // One call may write less than asked; the loop goes on from where it stopped.
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string RegistryFile::Read(const std::string& key_path) const {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) {
    Raise(hosterr::kFileError, "The registry file \"" + file_.string() + "\" does not exist");
  }
  const auto lines = ReadTextLines(file_);
  if (!lines)
    Raise(hosterr::kFileError, "Cannot read the registry file \"" + file_.string() + "\"");
  for (const auto& line : *lines) {
    const auto entry = ParseLine(line);
    if (entry && db::EqualsNoCase(entry->key, Trim(key_path))) return entry->value;
  }
  Raise(hosterr::kRegistryValueMissing,
        "The registry value \"" + key_path + "\" does not exist in \"" + file_.string() + "\"");
}

void RegistryFile::Write(const std::string& key_path, const std::string& value) const {
  std::vector<std::string> lines;
  std::error_code ec;
  if (std::filesystem::exists(file_, ec)) {
    auto existing = ReadTextLines(file_);
    if (!existing) {
      Raise(hosterr::kFileError, "Cannot read the registry file \"" + file_.string() + "\"");
    }
    lines = std::move(*existing);
  } else if (file_.has_parent_path()) {
    std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) RaiseFileError("Cannot create the folder of", file_, ec.value());
  }
  const std::string key = Trim(key_path);
  bool replaced = false;
  for (auto& line : lines) {
    const auto entry = ParseLine(line);
    if (entry && db::EqualsNoCase(entry->key, key)) {
      // Comments, headings and other entries keep their place. Only the first match changes, which
      // is also the one Read returns.
      line = key + "=" + value;
      replaced = true;
      break;
    }
  }
  if (!replaced) lines.push_back(key + "=" + value);
  std::string text;
  for (const auto& line : lines) text += line + "\n";

  // In the same folder as the target, because rename cannot replace a file across file systems.
  // The process ID keeps two processes from sharing a temporary file.
  const std::filesystem::path temp = file_.string() + ".new-" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) RaiseFileError("Cannot write the registry file", temp, errno);
  try {
    WriteAll(fd, text, temp);
    // The mode given to open applies only to a file it creates, so a leftover temporary file needs
    // it set here. Syncing before the rename keeps the new name from pointing at content not yet
    // on disk.
    if (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0) {
      RaiseFileError("Cannot write the registry file", temp, errno);
    }
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  if (::close(fd) != 0 || ::rename(temp.c_str(), file_.c_str()) != 0) {
    // Saved first because unlink may overwrite errno.
    const int e = errno;
    ::unlink(temp.c_str());
    RaiseFileError("Cannot write the registry file", file_, e);
  }
}

}  // namespace mdg::hostapp
