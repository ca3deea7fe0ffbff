// Where the running program's file is, so that what is installed with it
// (texts, the log) is found relative to it wherever it was installed.
#pragma once

#include <filesystem>

namespace mdg::util {

// The folder of the running program's file; the current folder when the
// system does not tell.
std::filesystem::path ProgramFolder();

}  // namespace mdg::util
