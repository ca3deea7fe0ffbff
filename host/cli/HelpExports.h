// The bash completion script and the man page of mdg, both made from the
// command line's own definitions, so they list exactly the commands and
// options the tool takes.
//
//   mdg completion > /etc/bash_completion.d/mdg
//   mdg man > mdg.1 && man ./mdg.1
#pragma once

#include <CLI/CLI.hpp>

#include <iosfwd>

namespace mdg::cli {

void PrintBashCompletion(const CLI::App& app, std::ostream& out);
void PrintManPage(const CLI::App& app, std::ostream& out);

}  // namespace mdg::cli
