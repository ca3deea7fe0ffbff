// The component's records: the diagnostic log file and the operator's audit
// trail at the host.
//
// The log file is "MasterDoorGroup.log" in the program's folder. An installed
// program usually may not write there (e.g. /usr/bin); its log then goes to
// the user's state folder. The MDG_LOG_DIR setting names another folder.
// Each record is one quoted, time-stamped line ending in CR LF;
// the first record of a process is preceded by a quoted blank separator.
// Writing never disturbs the caller: any failure writes nothing.
#pragma once

#include <filesystem>
#include <string>

#include "platform/errors/Convert.h"

namespace mdg {

inline constexpr const char* kLogFileName = "MasterDoorGroup.log";

// The log's folder for a program in program_folder: MDG_LOG_DIR when set;
// else program_folder when this process may write there; else
// $XDG_STATE_HOME/mdg (~/.local/state/mdg), made when missing.
std::filesystem::path LogFolder(const std::filesystem::path& program_folder);
std::filesystem::path LogFilePath();
void WriteToLogFile(const std::string& text);
// Writes out the records a LogFileHold has buffered, so that the file shows
// every line up to an error while the error is reported. Never throws.
void FlushLogFile() noexcept;

// Keeps the log file open while it lives, so that a save writing a line per
// queued row does not open and close the file for each. Holds nest: the
// first opens the file, the last closes it. Records are buffered meanwhile
// and reach the file when the buffer fills, when an error is caught (the
// component's error boundary calls FlushLogFile before it reports) and when
// the last hold ends. A hold spans work, never a question to the operator:
// what is buffered would wait for the answer.
class LogFileHold {
 public:
  LogFileHold();
  ~LogFileHold();
  LogFileHold(const LogFileHold&) = delete;
  LogFileHold& operator=(const LogFileHold&) = delete;
};

// Audit actions.
inline constexpr Long kAuditAdded = 1;
inline constexpr Long kAuditChanged = 2;
inline constexpr Long kAuditDeleted = 3;

// Tells the host's audit trail what happened to a master door group, and
// which door groups its membership gained and lost (from the before/after
// door group lists of the state).
void OperatorLogging(Long action, Long id, const std::string& name);

}  // namespace mdg
