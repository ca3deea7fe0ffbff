/*
 * Keeps HostOperators and HostPermissions in step: adding or removing an operator changes both
 * tables inside one transaction, so neither is left with half an operator. The permission row with
 * an empty TabCaption carries the four rights, and listing reads them back from that row alone.
 */
#include "host/client/SiteOperators.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "host/client/HostErrors.h"
#include "host/client/HostSecurity.h"
#include "platform/db/Transaction.h"
#include "platform/errors/Convert.h"
#include "platform/errors/Error.h"

namespace mdg::hostapp {

namespace {

constexpr const char* kGeneralTab = "General";

}  // namespace

SiteOperator AddOperator(db::Connection& owner, const std::string& name, OperatorRights rights) {
  // Names are stored and looked up trimmed, so " Ann " and "Ann" are one operator, and a name of
  // spaces alone counts as empty.
  const std::string trimmed = Trim(name);
  if (trimmed.empty()) Raise(hosterr::kUnknownOperator, "An operator needs a name");
  db::Transaction tx(owner);
  if (!owner
           .Query("SELECT OperatorID FROM HostOperators WHERE OperatorName = ?",
                  {db::Value(trimmed)})
           .IsEOF()) {
    Raise(hosterr::kUnknownOperator, "The site has an operator " + trimmed + " already");
  }
  // One above the highest ID, read in the same transaction as the insert: 1, 2 and 5 give 6, and
  // coalesce makes an empty table give 1.
  const Long id =
      owner.Query("SELECT coalesce(max(OperatorID), 0) + 1 AS id FROM HostOperators")["id"]
          .AsLong();
  owner.Execute("INSERT INTO HostOperators (OperatorID, OperatorName) VALUES (?, ?)",
                {db::Value(id), db::Value(trimmed)});
  owner.Execute(
      "INSERT INTO HostPermissions (OperatorID, ComponentType, TabCaption, CanView, CanAddNew,"
      " CanSave, CanDelete) VALUES (?, ?, '', ?, ?, ?, ?)",
      {db::Value(id), db::Value(Long{kMasterDoorGroupComponentType}), db::Value(rights.view),
       db::Value(rights.add_new), db::Value(rights.save), db::Value(rights.del)});
  owner.Execute(
      "INSERT INTO HostPermissions (OperatorID, ComponentType, TabCaption, CanView)"
      " VALUES (?, ?, ?, ?)",
      {db::Value(id), db::Value(Long{kMasterDoorGroupComponentType}), db::Value(kGeneralTab),
       db::Value(rights.view)});
  tx.Commit();
  return {id, trimmed, rights};
}

std::vector<SiteOperator> ListOperators(db::Connection& owner) {
  std::vector<SiteOperator> operators;
  // The conditions on p stand in the join, not in a WHERE clause, so an operator without a
  // permission row is still listed, with coalesce turning the missing rights into 0.
  db::Recordset rs = owner.Query(
      "SELECT o.OperatorID, o.OperatorName, coalesce(p.CanView, 0) AS CanView,"
      " coalesce(p.CanAddNew, 0) AS CanAddNew, coalesce(p.CanSave, 0) AS CanSave,"
      " coalesce(p.CanDelete, 0) AS CanDelete"
      " FROM HostOperators o LEFT JOIN HostPermissions p ON p.OperatorID = o.OperatorID"
      " AND p.ComponentType = ? AND p.TabCaption = ''"
      " ORDER BY o.OperatorID",
      {db::Value(Long{kMasterDoorGroupComponentType})});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    operators.push_back({rs["OperatorID"].AsLong(),
                         rs["OperatorName"].AsString(),
                         {rs["CanView"].AsBool(), rs["CanAddNew"].AsBool(), rs["CanSave"].AsBool(),
                          rs["CanDelete"].AsBool()}});
  }
  return operators;
}

void RemoveOperator(db::Connection& owner, const std::string& name) {
  db::Transaction tx(owner);
  db::Value id;
  {
    // The inner block ends the recordset before the deletes run; only the ID outlives it.
    db::Recordset rs = owner.Query("SELECT OperatorID FROM HostOperators WHERE OperatorName = ?",
                                   {db::Value(Trim(name))});
    if (rs.IsEOF()) Raise(hosterr::kUnknownOperator, "The site has no operator " + Trim(name));
    id = rs["OperatorID"];
  }
  // The rights must go too, because AddOperator can give an ID again: with 1, 2 and 3, removing 3
  // makes the next one 3, which would pick up rows left behind.
  owner.Execute("DELETE FROM HostPermissions WHERE OperatorID = ?", {id});
  owner.Execute("DELETE FROM HostOperators WHERE OperatorID = ?", {id});
  tx.Commit();
}

SiteOperator FirstOperatorOf(db::Connection& site) {
  db::Recordset rs =
      site.Query("SELECT OperatorID, OperatorName FROM HostOperators ORDER BY OperatorID LIMIT 1");
  if (rs.IsEOF()) Raise(err::kAutomationError, "The site has no operator");
  return {rs["OperatorID"].AsLong(), rs["OperatorName"].AsString(), {}};
}

std::string LoginName() {
  // An empty USER counts as unset; then the account of the effective user ID decides, and the
  // fixed name comes last.
  if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') return user;
  if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr) {
    return pw->pw_name;
  }
  return "Administrator";
}

}  // namespace mdg::hostapp
