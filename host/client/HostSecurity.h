// The logged-on operator's rights, read from the site's HostPermissions table.
//
// The rights are those of one component type (the component sets it; 44 is
// the master door group). Each question reads the table again, so a right
// that an administrator changes counts from the next question on.
// SubPermissions are the rights on the tabs of the component's dialog, by the
// tab's caption, compared ignoring case.
//
// Used on the user-interface thread only. The connection must outlive it.
#pragma once

#include <map>
#include <string>

#include "platform/db/Connection.h"
#include "platform/host/HostObjects.h"
#include "platform/util/NameCompare.h"

namespace mdg::hostapp {

inline constexpr Integer kMasterDoorGroupComponentType = 44;

class HostSecurity : public host::ISecurity {
 public:
  HostSecurity(db::Connection& conn, Long operator_id,
               Integer component_type = kMasterDoorGroupComponentType);
  HostSecurity(const HostSecurity&) = delete;
  HostSecurity& operator=(const HostSecurity&) = delete;

  Integer ComponentType() const override { return component_type_; }
  void SetComponentType(Integer type) override { component_type_ = type; }
  bool CanView() const override { return Read().view; }
  bool CanAddNew() const override { return Read().add_new; }
  bool CanSave() const override { return Read().save; }
  bool CanDelete() const override { return Read().del; }
  // Raises error 5 when the operator has no right recorded for that tab.
  const host::ISubPermission& SubPermissions(const std::string& caption) const override;

 private:
  struct Rights {
    bool view = false, add_new = false, save = false, del = false;
  };
  // The component's own rights; all false when the operator has no row.
  Rights Read() const;

  class SubPermission : public host::ISubPermission {
   public:
    bool CanView() const override { return can_view; }
    bool can_view = false;
  };

  db::Connection& conn_;
  Long operator_id_;
  Integer component_type_;
  // One object per caption asked for, so the reference handed out stays valid.
  mutable std::map<std::string, SubPermission, util::NameLess> tabs_;  // by caption
};

}  // namespace mdg::hostapp
