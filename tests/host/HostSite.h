// A site database with the reference host's operators and rights, and
// client objects logged on to it from named workstations. On a server the
// clients enter the site's login role as a workstation does: with the
// role's password enciphered in a registry file beside the site.
#pragma once

#include <memory>
#include <string>

#include "host/client/CommonLibrary.h"
#include "host/client/HostClient.h"
#include "host/client/HostSettings.h"
#include "host/client/RegistryFile.h"
#include "host/client/RoleCipher.h"
#include "testsupport/TempSite.h"

namespace mdg::hostapp {

struct Rights {
  bool view = false, add_new = false, save = false, del = false;
};

class HostSite {
 public:
  explicit HostSite(db::Backend backend = db::Backend::kSqlite) : site(backend) {
    RoleCipher::CreateKeyFileIfMissing(RoleKeyFile());
    RegistryFile(RegistryFilePath())
        .Write(kApplicationRoleRegistryPath,
               RoleCipher(RoleKeyFile()).Encipher(mdg::testing::kTestRolePassword));
  }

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
  // The settings of a workstation of this site.
  HostSettings SettingsAt(const std::string& workstation) const {
    HostSettings s = Settings(workstation);
    s.registry_file = RegistryFilePath();
    s.role_key_file = RoleKeyFile();
    return s;
  }
  std::unique_ptr<HostClient> LogOn(const std::string& operator_name,
                                    const std::string& workstation) {
    return std::make_unique<HostClient>(site.connection_string(), operator_name,
                                        SettingsAt(workstation));
  }
  long Count(const std::string& sql, const db::Args& args = {}) {
    return site.owner().Query(sql, args).Field("n").AsLong();
  }

 private:
  std::filesystem::path RegistryFilePath() const { return site.dir() / "registry.ini"; }
  std::filesystem::path RoleKeyFile() const { return site.dir() / "role.key"; }
};

}  // namespace mdg::hostapp
