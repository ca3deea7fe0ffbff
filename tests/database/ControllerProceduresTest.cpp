// Controller procedures: names and the addressing every queued command
// carries.
#include <gtest/gtest.h>

#include "database/Catalog.h"
#include "testsupport/BackendTest.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::database {
namespace {

using testing::SiteBuilder;

// Builds a small site with two controllers, calls three lookup procedures on it, and separately
// checks that the catalog knows a fixed list of procedures. The fixture adds nothing of its own:
// the parameterised test creates a temporary site for the backend GetParam() gives, fills it
// through the owner connection, and then opens the connection the calls go through. The catalog
// test needs no site, as it looks names up without running anything.
class ControllerProceduresTest : public testing::OnBothBackends {};

TEST_P(ControllerProceduresTest, NamesAndAddressesComeFromTheControllersRow) {
  testing::TempSite site(GetParam());
  // Controller 7 has three different addresses, 3, 12 and 9, so a procedure that mixed up two of
  // the columns would fail. Controller 8 is given no xAddr, and the last case expects null for it,
  // not 0.
  SiteBuilder(site.owner())
      .Controller(7, {.name = "North Gate", .portAddr = 3, .xAddr = 12, .dtAddr = 9})
      .Controller(8, {.name = "South", .portAddr = 4, .dtAddr = 2});
  auto conn = site.OpenInRole();
  const struct {
    const char* procedure;
    long controller;
    const char* column;
    db::Value expected;
  } cases[] = {
      {"SL_FetchControllerName", 7, "Controller_Name", "North Gate"},
      {"sp_FetchController", 8, "Controller_name", "South"},
      {"sp_FetchControllerInfo", 7, "PortAddr", 3},
      {"sp_FetchControllerInfo", 7, "XAddr", 12},
      {"sp_FetchControllerInfo", 7, "DTAddr", 9},
      {"sp_FetchControllerInfo", 8, "XAddr", nullptr},  // no extended address
  };
  for (const auto& tc : cases) {
    auto rs = conn->Call(tc.procedure, {tc.controller});
    // This one ends the test on failure, because without a row there is no field for the next
    // check to read.
    ASSERT_FALSE(rs.IsEOF()) << tc.procedure;
    EXPECT_EQ(rs.Field(tc.column), tc.expected) << tc.procedure << " " << tc.column;
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF()) << tc.procedure << " returns one row";
    // No controller 99 was built, so an unknown number has to give an empty result, not an error
    // or another controller's row.
    EXPECT_TRUE(conn->Call(tc.procedure, {99}).IsEOF()) << tc.procedure << " for no controller";
  }
}

TEST(CoreCatalog, EveryCoreProcedureIsRegisteredByName) {
  const char* names[] = {
      "SL_FetchControllerName",
      "SL_MDG_BatchCreatePanelCredentialZone",
      "SL_MDG_BatchCreatePanelCredentialZone_FG",
      "SL_MDG_BatchDeletePanelCredential",
      "SL_MDG_BatchDeletePanelCredential_FG",
      "SL_MDG_BatchUpdatePanelCredentialZone",
      "SL_MDG_CreateMDGToDG",
      "SL_MDG_CreateMDGToMAZ",
      "SL_MDG_CreateMasterDoorGroup",
      "SL_MDG_DeleteFunctionGroupExtensionFunctionsbyMDG",
      "SL_MDG_DeleteMDGToMAZ",
      "SL_MDG_DeleteMasterAccessZone",
      "SL_MDG_DeleteMasterDoorGroup",
      "SL_MDG_DeleteUserCredentialFunctionbyMDG",
      "SL_MDG_FetchDoorGroupDetailsByMDG",
      "SL_MDG_FetchDoorGroupsByMDG",
      "SL_MDG_FetchFirstNotUsedMasterAccessZonebyController",
      "SL_MDG_FetchFunctionGroupExtbyMasterDoorGroup",
      "SL_MDG_FetchMAZusedbyOtherMDG",
      "SL_MDG_FetchMasterDoorGroup",
      "SL_MDG_FetchMasterDoorGroupFGsAndFGExts",
      "SL_MDG_FetchMasterDoorGroupFunctionGroups",
      "SL_MDG_FetchMasterDoorGroupMAZs",
      "SL_MDG_FetchMasterDoorGroupUserCredentials",
      "SL_MDG_FetchMasterDoorGroupUsersAndCredentials",
      "SL_MDG_FetchMasterDoorGroupsByDG",
      "SL_MDG_FetchSAZusedbyMDG",
      "SL_MDG_FetchUserCredentialsByMasterDoorGroupThroughFGtoAdd",
      "SL_MDG_FetchUserCredentialsByMasterDoorGroupThroughFGtoDelete",
      "SL_MDG_SaveAsMasterDoorGroup",
      "SL_MDG_UpdateMasterAccessZone",
      "SL_MDG_UpdateMasterDoorGroup",
      "kek_GetNextAvailableFunctionGroupIndex",
      "sp_CreatePanelFunctionGroupExtensionZone",
      "sp_DeletePanelFunctionGroupExtension",
      "sp_FetchController",
      "sp_FetchControllerInfo",
      "sp_FetchFunctionGroupExtension",
      "sp_UpdatePanelFunctionGroupExtensionZone",
  };
  const auto catalog = SiteCatalog();
  // A failed lookup doesn't stop the loop, so one run names every procedure that is missing.
  for (const char* name : names) EXPECT_NE(catalog->Find(name), nullptr) << name;
}

MDG_ON_BOTH_BACKENDS(ControllerProceduresTest);

}  // namespace
}  // namespace mdg::database
