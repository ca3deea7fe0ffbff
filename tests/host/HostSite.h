// A site database with the reference host's operators and rights, and
// client objects logged on to it from named workstations.
#pragma once

#include <memory>
#include <string>

#include "host/client/HostClient.h"
#include "host/client/HostSettings.h"
#include "testsupport/TempSite.h"

namespace mdg::hostapp {

struct Rights {
  bool view = false, add_new = false, save = false, del = false;
};

class HostSite {
 public:
  mdg::testing::TempSite site;

  void AddOperator(Long id, const std::string& name) {
    site.owner().Execute("INSERT INTO HostOperators (OperatorID, OperatorName) VALUES (?, ?)",
                         {db::Value(id), db::Value(name)});
  }
  // An empty caption sets the rights on the component itself.
  void Grant(Long operator_id, int type, const std::string& caption, Rights r) {
    site.owner().Execute(
        "INSERT INTO HostPermissions (OperatorID, ComponentType, TabCaption, CanView, CanAddNew,"
        " CanSave, CanDelete) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {db::Value(operator_id), db::Value(type), db::Value(caption), db::Value(r.view),
         db::Value(r.add_new), db::Value(r.save), db::Value(r.del)});
  }
  static HostSettings Settings(const std::string& workstation) {
    HostSettings s;
    s.computer_name = workstation;
    return s;
  }
  std::unique_ptr<HostClient> LogOn(const std::string& operator_name,
                                    const std::string& workstation) {
    return std::make_unique<HostClient>(site.connection_string(), operator_name,
                                        Settings(workstation));
  }
  long Count(const std::string& sql, const db::Args& args = {}) {
    return site.owner().Query(sql, args).Field("n").AsLong();
  }
};

}  // namespace mdg::hostapp
