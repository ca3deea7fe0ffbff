/*
 * Answers rights questions with a fresh query for the operator and the current component type, so
 * nothing is cached between calls. The component's own rights default to none, while an unrecorded
 * tab raises an error.
 */
#include "host/client/HostSecurity.h"

#include "host/client/HostErrors.h"

namespace mdg::hostapp {

HostSecurity::HostSecurity(db::Connection& conn, Long operator_id, Integer component_type)
    : conn_(conn), operator_id_(operator_id), component_type_(component_type) {}

HostSecurity::Rights HostSecurity::Read() const {
  auto rs = conn_.Query(
      "SELECT CanView, CanAddNew, CanSave, CanDelete FROM HostPermissions"
      " WHERE OperatorID = ? AND ComponentType = ? AND TabCaption = ''",
      {db::Value(operator_id_), db::Value(static_cast<int>(component_type_))});
  Rights r;
  if (rs.IsEOF()) return r;
  r.view = rs["CanView"].AsBool();
  r.add_new = rs["CanAddNew"].AsBool();
  r.save = rs["CanSave"].AsBool();
  r.del = rs["CanDelete"].AsBool();
  return r;
}

const host::ISubPermission& HostSecurity::SubPermissions(const std::string& caption) const {
  auto rs = conn_.Query(
      "SELECT CanView FROM HostPermissions"
      " WHERE OperatorID = ? AND ComponentType = ? AND TabCaption = ? AND TabCaption <> ''",
      {db::Value(operator_id_), db::Value(static_cast<int>(component_type_)), db::Value(caption)});
  if (rs.IsEOF()) Raise(hosterr::kInvalidProcedureCall, "Invalid procedure call or argument");
  // Reached only when a row exists, so unknown captions add no entry. Asking again updates the
  // same object, so a reference handed out earlier shows the new right too.
  SubPermission& tab = tabs_[caption];
  tab.can_view = rs["CanView"].AsBool();
  return tab;
}

}  // namespace mdg::hostapp
