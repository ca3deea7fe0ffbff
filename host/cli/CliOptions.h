// The command line of `mdg`: every subcommand with its options, and the
// values they set. Each subcommand's help lists every option it takes,
// --yes, --no and --quiet included.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "CliSite.h"
#include "platform/errors/Convert.h"

// The parser's own header costs seconds in every source that reads it: only
// the sources that define or read the command line include it.
namespace CLI {
class App;
}  // namespace CLI

namespace mdg::cli {

struct Options {
  bool yes = false;
  bool no = false;
  bool quiet = false;
  bool json = false;
  bool dry_run = false;
  SiteOptions site;
  // init, demo
  bool fill_demo = false;
  unsigned seed = 1;
  std::string demo_dir;  // empty: the default site
  // the requests
  Long id = 0;
  std::string name;
  bool tag = false, no_tag = false, alert = false, no_alert = false;
  std::vector<Long> add, remove;
  Long door_group = 0;
  std::vector<Long> contain, new_controllers, zones;
  bool deleted = false;
  std::string help_topic;
  // list, capacity
  std::string list_kind;
  Long controller = 0;
  // import
  std::string import_file;
  // operator add|remove
  std::string operator_name;
  bool may_view = false, may_add = false, may_save = false, may_delete = false, may_all = false;
};

// The subcommands by name, in the order help lists them.
struct Commands {
  std::map<std::string, CLI::App*> by_name;
  bool Ran(const std::string& name) const;
  // The one the command line named; nullptr when none.
  const CLI::App* Chosen() const;
};

Commands Define(CLI::App& app, Options& o);

}  // namespace mdg::cli
