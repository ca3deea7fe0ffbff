// The component's records: the diagnostic log file and the operator's audit
// trail at the host.
//
// The log file is "MasterDoorGroup.log" in the program's folder, or in the
// folder named by the MDG_LOG_DIR setting for installs whose program folder
// is read-only. Each record is one quoted, time-stamped line ending in CR LF;
// the first record of a process is preceded by a quoted blank separator.
// Writing never disturbs the caller: any failure writes nothing.
#pragma once

#include <filesystem>
#include <string>

#include "platform/errors/Convert.h"

namespace mdg {

inline constexpr const char* kLogFileName = "MasterDoorGroup.log";

std::filesystem::path LogFilePath();
void WriteToLogFile(const std::string& text);

// Audit actions.
inline constexpr Long kAuditAdded = 1;
inline constexpr Long kAuditChanged = 2;
inline constexpr Long kAuditDeleted = 3;

// Tells the host's audit trail what happened to a master door group, and
// which door groups its membership gained and lost (from the before/after
// door group lists of the state).
void OperatorLogging(Long action, Long id, const std::string& name);

}  // namespace mdg
