// The command-line tool `mdg`: parses the command line (CliOptions.h) and
// runs the subcommand it names.
//
//   mdg init --db FILE [--demo] [--seed N]
//   mdg demo [--dir DIR]
//   mdg summary | queue | verify
//   mdg new --name NAME [--tag] [--alert] [--add 3,7]
//   mdg edit --id N [--name NAME] [--tag|--no-tag] [--alert|--no-alert] [--add ..] [--remove ..]
//   mdg delete --id N
//   mdg save-as --id N [--name NEW]
//   mdg dg-check --dg N [--contain 1,2] [--new 3] [--zones 11,12] [--zones 11,12]
//   mdg dg-update --dg N --name NAME [--deleted]
//   mdg rolekey | upgrade
//   mdg help [COMMAND] | --version
//
// The commands on a site take --db FILE (default: the default site,
// SiteLocation.h) with --registry / --key; those that drive the component
// also take --operator NAME (default: the site's first operator). --yes /
// --no answer every question of the dialogs; without them the tool asks on
// the terminal.
#pragma once

#include "CliSession.h"

namespace mdg::cli {

// Returns the exit code: 0 success, 1 when the component reports failure or
// the operator cancelled, 2 for a command line that cannot be run.
int RunCli(int argc, const char* const* argv, const Terminal& terminal);

}  // namespace mdg::cli
