// Runs `mdg` in the test's own process, as a terminal would start it.
#pragma once

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/cli/CliApp.h"

namespace mdg::cli {

struct MdgRun {
  int code;
  std::string out;
  std::string err;
};

// mdg with exactly these arguments; input is what the terminal types. Each
// test process has its own single-instance lock, so test programs may run
// side by side.
inline MdgRun RunMdgInProcess(const std::vector<std::string>& args, const std::string& input = "") {
  std::vector<const char*> argv{"mdg"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in(input);
  std::ostringstream out, err;
  const Terminal terminal{in, out, err, "mdg-cli-test-" + std::to_string(::getpid())};
  const int code = RunCli(static_cast<int>(argv.size()), argv.data(), terminal);
  return {code, out.str(), err.str()};
}

}  // namespace mdg::cli
