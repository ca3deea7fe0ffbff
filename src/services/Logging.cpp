/*
 * Appends quoted records to a log file and reports membership changes to the host. WriteToLogFile
 * uses the stream that Held() shares while a LogFileHold lives, and otherwise opens and closes the
 * file for the one record. The hold count, that stream and the separator flag in the component
 * state are shared without a lock. OperatorLogging works from the before and after door group
 * lists in the state, so both must be filled before it is called.
 */
#include "services/Logging.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/util/ProgramFolder.h"
#include "services/ComponentState.h"
#include "services/Context.h"
#include "services/ErrorReport.h"

namespace mdg {

namespace {

// A variable set to an empty string counts as unset, so the caller falls through to its next
// choice.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v != nullptr && *v != '\0') ? v : nullptr;
}

// The user's folder for state that programs keep: $XDG_STATE_HOME, else
// ~/.local/state; empty when there is neither.
std::filesystem::path StateFolder() {
  if (const char* state = Env("XDG_STATE_HOME")) return state;
  if (const char* home = Env("HOME")) return std::filesystem::path(home) / ".local" / "state";
  return {};
}

// The time stamp of a record, made once a second: a save can write many
// thousand records in one.
struct TimeStamp {
  bool made = false;
  std::time_t second = 0;
  char text[32] = {};
  std::size_t size = 0;

  // The view points into text and changes with the next reformatting, so callers copy it at once.
  std::string_view Now() {
    const std::time_t now = std::time(nullptr);
    if (!made || now != second) {
      made = true;
      std::tm local{};
      localtime_r(&now, &local);
      size = std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
      second = now;
    }
    return {text, size};
  }
};

// The flag is tested first: when it is set, the list is not read at all.
bool Contains(const DynArray<DoorGroupEntry>& list, bool empty, Long id) {
  if (empty) return false;
  for (const auto& e : list) {
    if (e.DoorGroupID == id) return true;
  }
  return false;
}

// Records wait in a buffer of this size while the file is held.
constexpr std::size_t kHeldBuffer = 64 * 1024;

// The file a LogFileHold keeps open, and how many holds there are.
struct HeldLog {
  int holds = 0;
  std::FILE* file = nullptr;
};
HeldLog& Held() {
  static HeldLog held;
  return held;
}

}  // namespace

std::filesystem::path LogFolder(const std::filesystem::path& program_folder) {
  if (const char* dir = Env("MDG_LOG_DIR")) return dir;
  if (::access(program_folder.c_str(), W_OK) == 0) return program_folder;
  const std::filesystem::path state = StateFolder();
  if (state.empty()) return program_folder;
  std::error_code ec;
  // The error_code form reports failure without throwing; the path is returned either way, and a
  // failed open later drops the record.
  std::filesystem::create_directories(state / "mdg", ec);
  return state / "mdg";
}

LogFileHold::LogFileHold() {
  HeldLog& held = Held();
  // Counted before the open, so a hold whose open failed still balances its destructor, and nested
  // holds do not try again.
  if (held.holds++ == 0) {
    try {
      held.file = std::fopen(LogFilePath().c_str(), "ab");
      // The buffer must be set before the first write to the stream.
      if (held.file != nullptr) std::setvbuf(held.file, nullptr, _IOFBF, kHeldBuffer);
    } catch (...) {
      held.file = nullptr;  // each record then opens the file itself
    }
  }
}

LogFileHold::~LogFileHold() {
  HeldLog& held = Held();
  if (--held.holds == 0 && held.file != nullptr) {
    std::fclose(held.file);
    held.file = nullptr;
  }
}

void FlushLogFile() noexcept {
  if (std::FILE* f = Held().file) std::fflush(f);
}

std::filesystem::path LogFilePath() {
  return LogFolder(util::ProgramFolder()) / kLogFileName;
}

void WriteToLogFile(const std::string& text) {
  try {
    std::FILE* const held = Held().file;
    std::FILE* f = held != nullptr ? held : std::fopen(LogFilePath().c_str(), "ab");
    if (f == nullptr) return;
    static thread_local TimeStamp stamp;
    const std::string_view when = stamp.Now();
    std::string out;
    // The 16 covers the 5 bytes of quotes, tab and line end plus the 8 of the separator.
    out.reserve(text.size() + when.size() + 16);
    ComponentState& s = State();
    if (!s.LogSeparatorWritten) {
      out += "\"\r\n\r\n\"\r\n";
      // Set only once a file is open, so a failed open leaves the separator to the next record.
      s.LogSeparatorWritten = true;
    }
    out += '"';
    out += when;
    out += '\t';
    out += text;
    out += "\"\r\n";
    std::fwrite(out.data(), 1, out.size(), f);
    if (f != held) std::fclose(f);
  } catch (...) {
    // A log failure never disturbs the caller.
  }
}

void OperatorLogging(Long action, Long id, const std::string& name) {
  GuardVoid("MPublic:OperatorLogging", 0, [&] {
    host::IHostClient& host = Host();
    const std::string component = "Master Door Group";
    switch (action) {
      case kAuditAdded:
        host.LogEvent(host.GRS(659), component, id, name, 1172);
        break;
      case kAuditChanged:
        host.LogEvent(host.GRS(661), component, id, name, 1173);
        break;
      case kAuditDeleted:
        host.LogEvent(host.GRS(660), component, id, name, 1174);
        break;
      // An unknown action logs no main event, but the membership details below still go out.
      default:
        break;
    }
    const ComponentState& s = State();
    if (!s.BeforeDGListEmpty) {
      for (const auto& e : s.BeforeMDGDoorGroups) {
        // Matched by ID alone: with 1, 2 before and 2, 3 after, 1 is reported deleted here and 3
        // added below.
        if (!Contains(s.AfterMDGDoorGroups, s.AfterDGListEmpty, e.DoorGroupID)) {
          host.DetailLogEvent(e.DoorGroupName + " was deleted from " + name, component, id, name);
        }
      }
    }
    if (!s.AfterDGListEmpty) {
      for (const auto& e : s.AfterMDGDoorGroups) {
        if (!Contains(s.BeforeMDGDoorGroups, s.BeforeDGListEmpty, e.DoorGroupID)) {
          host.DetailLogEvent(e.DoorGroupName + " was added to " + name, component, id, name);
        }
      }
    }
  });
}

}  // namespace mdg
