/*
 * Fills an empty database with the load's site and sets up the role password the run uses. Most
 * rows come from single INSERT ... SELECT statements over a generated number series, with ids
 * computed from the row number so that the tables agree without lookups. Controllers, door groups,
 * credentials and function groups are therefore tied together by arithmetic, and a change to one
 * formula has to be carried into the others. The password is stored separately, in the run's
 * folder.
 */
#include "LoadSite.h"

#include <sodium.h>

#include "database/Controllers.h"
#include "database/Schema.h"
#include "host/client/CommonLibrary.h"
#include "host/client/RegistryFile.h"
#include "host/client/RoleCipher.h"
#include "host/client/SiteOperators.h"
#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"

namespace mdg::load {

namespace {

// Rows 0..count-1 as n(i), for the set-based inserts below.
constexpr std::string_view kSeries =
    " WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1)";

// Controllers are spread 250 to a port: controller 250 gets portAddr 1 and dtAddr 250, controller
// 251 gets portAddr 2 and dtAddr 1. The doors follow in one statement over controllers * 8 rows.
void AddControllers(db::Connection& owner, long controllers) {
  for (long c = 1; c <= controllers; ++c) {
    database::AddController(owner, {.id = c,
                                    .name = "Panel " + std::to_string(c),
                                    .portAddr = 1 + (c - 1) / 250,
                                    .xAddr = std::nullopt,
                                    .dtAddr = 1 + (c - 1) % 250});
  }
  // Door k of controller c is standard access zone (c - 1) * 8 + k.
  owner.Execute(std::string("INSERT INTO ControllerStdAccesszones"
                            " (AccessZoneID, ControllerID, AccessZoneIndex, AccessZoneName)") +
                    std::string(kSeries) + " SELECT i + 1, i / 8 + 1, i % 8 + 1, 'Door' FROM n",
                {controllers * 8});
}

// Door group d: door (d - 1) % 4 + 1 of controller d, and door (d - 1) % 4 + 5
// of the next controller (the first after the last).
void AddDoorGroups(db::Connection& owner, long doorGroups, long controllers) {
  owner.Execute(std::string("INSERT INTO DoorGroups (DoorGroupID, DoorGroupName, V8Only)") +
                    std::string(kSeries) + " SELECT i + 1, 'Doors ' || (i + 1), 0 FROM n",
                {doorGroups});
  // With 10 controllers, door group 10 has i = 9: its first zone is 9 * 8 + 1 + 1 = 74, door 2 of
  // controller 10, and the modulo wraps the second to 0 * 8 + 1 + 5 = 6, door 6 of controller 1.
  // First zones use doors 1 to 4 and second zones doors 5 to 8, so no two door groups share a
  // zone.
  owner.Execute(std::string("INSERT INTO DoorGroupsToAccessZones (DoorGroupID, AccessZoneID)") +
                    std::string(kSeries) +
                    " SELECT i + 1, i * 8 + i % 4 + 1 FROM n"
                    " UNION ALL SELECT i + 1, ((i + 1) % ?2) * 8 + i % 4 + 5 FROM n",
                {doorGroups, controllers});
}

void AddCredentials(db::Connection& owner, const SiteSize& size) {
  const long groups = size.SiteGroups();
  owner.Execute(std::string("INSERT INTO MasterDoorGroups"
                            " (MasterDoorGroupID, MasterDoorGroupName, Tag, Alert)") +
                    std::string(kSeries) + " SELECT i + 1, 'Site group ' || (i + 1), 0, 0 FROM n",
                {groups});
  owner.Execute(
      "INSERT INTO Functions (FunctionIndex, FunctionName, CustomizedFunctionName,"
      " FunctionCategoryName, CustomizedFunctionCategoryName)"
      " VALUES (1, 'Unlock', '', 'Access', '')");
  // The series yields its first row before it tests the count, so a count of 0 would still insert
  // one credential.
  if (size.credentials == 0) return;
  owner.Execute(std::string("INSERT INTO Users (HostUserID, FirstName, LastName)") +
                    std::string(kSeries) + " SELECT i + 1, 'Holder', 'Card ' || (i + 1) FROM n",
                {size.credentials});
  owner.Execute(std::string("INSERT INTO UserCredentials (CredentialID, HostUserID,"
                            " HostDescription)") +
                    std::string(kSeries) + " SELECT i + 1, i + 1, 'Card' FROM n",
                {size.credentials});
  // Credentials are dealt round the site groups: with 200 groups, credential 200 falls in group
  // 200 and credential 201 in group 1 again. AddFunctionGroups relies on this spacing.
  owner.Execute(std::string("INSERT INTO UserCredentialFunctions"
                            " (CredentialID, MasterDoorGroupID, Function)") +
                    std::string(kSeries) + " SELECT i + 1, i % ?2 + 1, 1 FROM n",
                {size.credentials, groups});
}

// Function group f: credentials f, f + B, f + 2B, ... (up to 50, all of site
// group f), and one extension holding function 1 at site group f.
void AddFunctionGroups(db::Connection& owner, const SiteSize& size) {
  const long groups = size.SiteGroups();
  const long count = size.FunctionGroups();
  owner.Execute(std::string("INSERT INTO FunctionGroups (FunctionGroupID, FunctionGroupName)") +
                    std::string(kSeries) + " SELECT i + 1, 'Team ' || (i + 1) FROM n",
                {count});
  owner.Execute(std::string("INSERT INTO FunctionGroupExtensions"
                            " (FunctiongroupExtensionID, FunctionGroupID, Extension)") +
                    std::string(kSeries) + " SELECT i + 1, i + 1, '1' FROM n",
                {count});
  // Extension, function group and site group share one number. There are never more function
  // groups than site groups, so the site group exists.
  owner.Execute(std::string("INSERT INTO FunctionGroupExtensionFunctions"
                            " (FunctiongroupExtensionFunctionID, FunctiongroupExtensionID,"
                            " MasterDoorGroupID, Function)") +
                    std::string(kSeries) + " SELECT i + 1, i + 1, i + 1, 1 FROM n",
                {count});
  // Integer division picks the function group and the remainder its member. With 200 site groups,
  // i = 53 gives function group 2 and credential 2 + 3 * 200 = 602, which AddCredentials put in
  // site group 2. The WHERE drops members beyond the last credential, so small sites get shorter
  // groups and a site without credentials gets none.
  owner.Execute(std::string("INSERT INTO UserCredentialFunctionGroups"
                            " (CredentialID, FunctionGroupID)") +
                    std::string(kSeries) +
                    " SELECT (i / 50) + 1 + (i % 50) * ?2, (i / 50) + 1 FROM n"
                    " WHERE (i / 50) + 1 + (i % 50) * ?2 <= ?3",
                {count * 50, groups, size.credentials});
}

}  // namespace

std::string OperatorName(int workstation) {
  return "Operator " + std::to_string(workstation);
}

// The inner block ends the transaction before ANALYZE, so the statistics are taken from the
// committed rows.
void BuildLoadSite(db::Connection& owner, const SiteSize& size) {
  {
    db::Transaction tx(owner);
    AddControllers(owner, size.controllers);
    AddDoorGroups(owner, size.DoorGroups(), size.controllers);
    AddCredentials(owner, size);
    AddFunctionGroups(owner, size);
    for (int w = 1; w <= size.workstations; ++w) {
      hostapp::AddOperator(owner, OperatorName(w), hostapp::OperatorRights::All());
    }
    tx.Commit();
  }
  // The server plans the procedures' statements from statistics.
  owner.Execute("ANALYZE");
}

void StoreRolePassword(db::Connection& owner, const std::filesystem::path& run_dir) {
  // sodium_init returns 1 when the library is already initialised, so only a negative result is a
  // failure.
  if (sodium_init() < 0) Raise(err::kAutomationError, "The cipher library cannot start");
  unsigned char bytes[24];
  randombytes_buf(bytes, sizeof bytes);
  // Two hex digits per byte and the terminating zero: 24 bytes make 48 digits in a buffer of 49.
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  // sodium_memzero is used because a plain memset of a buffer that is not read again may be
  // optimised away.
  sodium_memzero(bytes, sizeof bytes);
  // The test cost: every request enters the role, and the figures are about
  // the site's writes, not the password hash.
  database::SetApplicationRolePassword(owner, hex, database::HashCost::kTestOnly);
  const std::filesystem::path key = run_dir / "role.key";
  hostapp::RoleCipher::CreateKeyFileIfMissing(key);
  // The database and the registry file must hold the same password, so both are given the same
  // `hex` before it is wiped.
  hostapp::RegistryFile(run_dir / "registry.ini")
      .Write(hostapp::SiteValuePath(hostapp::kApplicationRoleRegistryPath, kLoadSiteName),
             hostapp::RoleCipher(key).Encipher(hex));
  sodium_memzero(hex, sizeof hex);
}

}  // namespace mdg::load
