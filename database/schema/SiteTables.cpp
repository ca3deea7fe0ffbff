// The site's own tables, indexes and the function view.
//
// These tables are read and loaded by other tools of the site, so the names
// the component's statements use are fixed; every column that those
// statements do not name has a default, so a site can be loaded with the
// named columns alone.
//
// Conventions that hold for every table:
// - flags are INTEGER 0/1, and a CHECK refuses anything else (a writer that
//   passes the platform's True, -1, is refused instead of storing a third
//   state);
// - names compare and sort without regard to case, in every alphabet
//   (COLLATE UNICODE_NOCASE);
// - keys are INTEGER PRIMARY KEY; the procedures that create rows assign the
//   next key themselves, under the write lock, so they need no vendor's
//   auto-numbering;
// - an index exists for every lookup path a procedure or a component
//   statement uses;
// - a child row that only makes sense with its parent goes with it (ON
//   DELETE CASCADE); links that the component must still find after the
//   host deleted their door group (MasterDoorGroupsToDoorGroups) have no
//   foreign key to DoorGroups.
#include "database/Schema.h"

namespace mdg::database {

namespace {

// --- Controllers and their zones -------------------------------------------

// MasterAccessZonePoolSize is the number N of master access zones the
// controller offers; its ControllerMasterAccessZones rows carry the indexes
// 1..N (AddController creates them).
constexpr std::string_view kControllers = R"(
CREATE TABLE Controllers (
  Controller_ID INTEGER NOT NULL PRIMARY KEY,
  Controller_Name TEXT NOT NULL DEFAULT '' COLLATE UNICODE_NOCASE,
  PortAddr INTEGER NOT NULL DEFAULT 0,
  XAddr INTEGER NULL DEFAULT NULL,
  DTAddr INTEGER NOT NULL DEFAULT 0,
  MasterAccessZonePoolSize INTEGER NOT NULL DEFAULT 64
    CHECK (MasterAccessZonePoolSize BETWEEN 0 AND 255)
))";
constexpr std::string_view kControllersByName =
    "CREATE INDEX IX_Controllers_Name ON Controllers (Controller_Name)";

// A controller's standard access zones; AccessZoneIndex is what the slots
// SAZ1..SAZ8 of a master access zone hold.
constexpr std::string_view kStdZones = R"(
CREATE TABLE ControllerStdAccesszones (
  AccessZoneID INTEGER NOT NULL PRIMARY KEY,
  ControllerID INTEGER NOT NULL REFERENCES Controllers (Controller_ID) ON DELETE CASCADE,
  AccessZoneIndex INTEGER NOT NULL,
  AccessZoneName TEXT NOT NULL DEFAULT '' COLLATE UNICODE_NOCASE
))";
constexpr std::string_view kStdZonesByController =
    "CREATE UNIQUE INDEX UX_ControllerStdAccesszones_Index"
    " ON ControllerStdAccesszones (ControllerID, AccessZoneIndex)";

// The pool of master access zones of every controller. A zone is free when
// bUsedByAnyMDG is 0 and no master door group is linked to it.
constexpr std::string_view kMasterZones = R"(
CREATE TABLE ControllerMasterAccessZones (
  ControllerMasterAccessZoneID INTEGER NOT NULL PRIMARY KEY,
  ControllerID INTEGER NOT NULL REFERENCES Controllers (Controller_ID) ON DELETE CASCADE,
  MasterAccessZoneIndex INTEGER NOT NULL,
  SAZ1 INTEGER NOT NULL DEFAULT 0,
  SAZ2 INTEGER NOT NULL DEFAULT 0,
  SAZ3 INTEGER NOT NULL DEFAULT 0,
  SAZ4 INTEGER NOT NULL DEFAULT 0,
  SAZ5 INTEGER NOT NULL DEFAULT 0,
  SAZ6 INTEGER NOT NULL DEFAULT 0,
  SAZ7 INTEGER NOT NULL DEFAULT 0,
  SAZ8 INTEGER NOT NULL DEFAULT 0,
  Tag INTEGER NOT NULL DEFAULT 0 CHECK (Tag IN (0, 1)),
  Alert INTEGER NOT NULL DEFAULT 0 CHECK (Alert IN (0, 1)),
  bUsedByAnyMDG INTEGER NOT NULL DEFAULT 0 CHECK (bUsedByAnyMDG IN (0, 1))
))";
constexpr std::string_view kMasterZonesByIndex =
    "CREATE UNIQUE INDEX UX_ControllerMasterAccessZones_Index"
    " ON ControllerMasterAccessZones (ControllerID, MasterAccessZoneIndex)";
// The first free zone of a controller, and the zones in use with given flags.
constexpr std::string_view kMasterZonesByUse =
    "CREATE INDEX IX_ControllerMasterAccessZones_Use"
    " ON ControllerMasterAccessZones (ControllerID, bUsedByAnyMDG, Tag, Alert)";

// --- Door groups and master door groups --------------------------------------

constexpr std::string_view kDoorGroups = R"(
CREATE TABLE DoorGroups (
  DoorGroupID INTEGER NOT NULL PRIMARY KEY,
  DoorGroupName TEXT NOT NULL COLLATE UNICODE_NOCASE,
  V8Only INTEGER NOT NULL DEFAULT 0 CHECK (V8Only IN (0, 1))
))";
constexpr std::string_view kDoorGroupsByName =
    "CREATE UNIQUE INDEX UX_DoorGroups_Name ON DoorGroups (DoorGroupName)";
constexpr std::string_view kDoorGroupsByV8Only =
    "CREATE INDEX IX_DoorGroups_V8Only ON DoorGroups (V8Only, DoorGroupName)";

constexpr std::string_view kDoorGroupZones = R"(
CREATE TABLE DoorGroupsToAccessZones (
  DoorGroupID INTEGER NOT NULL REFERENCES DoorGroups (DoorGroupID) ON DELETE CASCADE,
  AccessZoneID INTEGER NOT NULL
    REFERENCES ControllerStdAccesszones (AccessZoneID) ON DELETE CASCADE,
  PRIMARY KEY (DoorGroupID, AccessZoneID)
))";
constexpr std::string_view kDoorGroupZonesByZone =
    "CREATE INDEX IX_DoorGroupsToAccessZones_Zone ON DoorGroupsToAccessZones (AccessZoneID)";

constexpr std::string_view kMasterDoorGroups = R"(
CREATE TABLE MasterDoorGroups (
  MasterDoorGroupID INTEGER NOT NULL PRIMARY KEY,
  MasterDoorGroupName TEXT NOT NULL COLLATE UNICODE_NOCASE,
  Tag INTEGER NOT NULL DEFAULT 0 CHECK (Tag IN (0, 1)),
  Alert INTEGER NOT NULL DEFAULT 0 CHECK (Alert IN (0, 1))
))";
constexpr std::string_view kMasterDoorGroupsByName =
    "CREATE UNIQUE INDEX UX_MasterDoorGroups_Name ON MasterDoorGroups (MasterDoorGroupName)";

// No foreign key to DoorGroups: when the host deletes a door group, the
// component still has to find the master door groups that contained it.
constexpr std::string_view kMdgDoorGroups = R"(
CREATE TABLE MasterDoorGroupsToDoorGroups (
  MasterDoorGroupID INTEGER NOT NULL REFERENCES MasterDoorGroups (MasterDoorGroupID),
  DoorGroupID INTEGER NOT NULL,
  PRIMARY KEY (MasterDoorGroupID, DoorGroupID)
))";
constexpr std::string_view kMdgDoorGroupsByDoorGroup =
    "CREATE INDEX IX_MasterDoorGroupsToDoorGroups_DoorGroup"
    " ON MasterDoorGroupsToDoorGroups (DoorGroupID, MasterDoorGroupID)";

constexpr std::string_view kMdgZones = R"(
CREATE TABLE MasterDoorGroupsToMAZs (
  MasterDoorGroupID INTEGER NOT NULL REFERENCES MasterDoorGroups (MasterDoorGroupID),
  ControllerMasterAccessZoneID INTEGER NOT NULL
    REFERENCES ControllerMasterAccessZones (ControllerMasterAccessZoneID),
  PRIMARY KEY (MasterDoorGroupID, ControllerMasterAccessZoneID)
))";
constexpr std::string_view kMdgZonesByZone =
    "CREATE INDEX IX_MasterDoorGroupsToMAZs_Zone"
    " ON MasterDoorGroupsToMAZs (ControllerMasterAccessZoneID, MasterDoorGroupID)";

// --- Users, credentials and functions ----------------------------------------

constexpr std::string_view kUsers = R"(
CREATE TABLE Users (
  HostUserID INTEGER NOT NULL PRIMARY KEY,
  FirstName TEXT NULL DEFAULT '' COLLATE UNICODE_NOCASE,
  LastName TEXT NULL DEFAULT '' COLLATE UNICODE_NOCASE
))";
constexpr std::string_view kUsersByName =
    "CREATE INDEX IX_Users_Name ON Users (LastName, FirstName)";

// A template credential has no user (HostUserID NULL).
constexpr std::string_view kCredentials = R"(
CREATE TABLE UserCredentials (
  CredentialID INTEGER NOT NULL PRIMARY KEY,
  HostUserID INTEGER NULL REFERENCES Users (HostUserID) ON DELETE SET NULL,
  HostDescription TEXT NOT NULL DEFAULT '' COLLATE UNICODE_NOCASE,
  IsTemplate INTEGER NOT NULL DEFAULT 0 CHECK (IsTemplate IN (0, 1)),
  HostIsActivated INTEGER NOT NULL DEFAULT 1 CHECK (HostIsActivated IN (0, 1))
))";
constexpr std::string_view kCredentialsByUser =
    "CREATE INDEX IX_UserCredentials_User ON UserCredentials (HostUserID)";

// The functions a credential can hold (Unlock, Arm, ...). A customised name,
// when not empty, is shown instead of the standard one.
constexpr std::string_view kFunctions = R"(
CREATE TABLE Functions (
  FunctionIndex INTEGER NOT NULL PRIMARY KEY,
  FunctionName TEXT NOT NULL DEFAULT '' COLLATE UNICODE_NOCASE,
  CustomizedFunctionName TEXT NOT NULL DEFAULT '' COLLATE UNICODE_NOCASE,
  FunctionCategoryName TEXT NOT NULL DEFAULT '' COLLATE UNICODE_NOCASE,
  CustomizedFunctionCategoryName TEXT NOT NULL DEFAULT '' COLLATE UNICODE_NOCASE
))";
constexpr std::string_view kFunctionView = R"(
CREATE VIEW view_hostuserfunctions AS
SELECT FunctionIndex, FunctionName, CustomizedFunctionName,
       FunctionCategoryName, CustomizedFunctionCategoryName
FROM Functions)";

// A credential's function at a master door group. The column is spelled
// Function without quotes: it is no reserved word in SQLite or PostgreSQL
// (write it unquoted; [Function] is understood by SQLite only). One
// credential may hold several functions at one group, each once.
constexpr std::string_view kCredentialFunctions = R"(
CREATE TABLE UserCredentialFunctions (
  CredentialID INTEGER NOT NULL REFERENCES UserCredentials (CredentialID) ON DELETE CASCADE,
  Function INTEGER NOT NULL,
  MasterDoorGroupID INTEGER NOT NULL REFERENCES MasterDoorGroups (MasterDoorGroupID),
  PRIMARY KEY (CredentialID, MasterDoorGroupID, Function)
))";
constexpr std::string_view kCredentialFunctionsByMdg =
    "CREATE INDEX IX_UserCredentialFunctions_Mdg"
    " ON UserCredentialFunctions (MasterDoorGroupID, CredentialID)";

// --- Function groups ---------------------------------------------------------

constexpr std::string_view kFunctionGroups = R"(
CREATE TABLE FunctionGroups (
  FunctionGroupID INTEGER NOT NULL PRIMARY KEY,
  FunctionGroupName TEXT NOT NULL COLLATE UNICODE_NOCASE
))";
constexpr std::string_view kFunctionGroupsByName =
    "CREATE UNIQUE INDEX UX_FunctionGroups_Name ON FunctionGroups (FunctionGroupName)";

constexpr std::string_view kCredentialFunctionGroups = R"(
CREATE TABLE UserCredentialFunctionGroups (
  CredentialID INTEGER NOT NULL REFERENCES UserCredentials (CredentialID) ON DELETE CASCADE,
  FunctionGroupID INTEGER NOT NULL
    REFERENCES FunctionGroups (FunctionGroupID) ON DELETE CASCADE,
  PRIMARY KEY (CredentialID, FunctionGroupID)
))";
constexpr std::string_view kCredentialFunctionGroupsByGroup =
    "CREATE INDEX IX_UserCredentialFunctionGroups_Group"
    " ON UserCredentialFunctionGroups (FunctionGroupID, CredentialID)";

// Extension texts are compared exactly: " 3" and "3" are different
// extensions (the blank is downloaded as its own byte).
constexpr std::string_view kExtensions = R"(
CREATE TABLE FunctionGroupExtensions (
  FunctiongroupExtensionID INTEGER NOT NULL PRIMARY KEY,
  FunctionGroupID INTEGER NOT NULL REFERENCES FunctionGroups (FunctionGroupID) ON DELETE CASCADE,
  Extension TEXT NOT NULL DEFAULT ''
))";
constexpr std::string_view kExtensionsByGroup =
    "CREATE UNIQUE INDEX UX_FunctionGroupExtensions_Group"
    " ON FunctionGroupExtensions (FunctionGroupID, Extension)";

constexpr std::string_view kExtensionFunctions = R"(
CREATE TABLE FunctionGroupExtensionFunctions (
  FunctiongroupExtensionFunctionID INTEGER NOT NULL PRIMARY KEY,
  FunctiongroupExtensionID INTEGER NOT NULL
    REFERENCES FunctionGroupExtensions (FunctiongroupExtensionID) ON DELETE CASCADE,
  MasterDoorGroupID INTEGER NOT NULL REFERENCES MasterDoorGroups (MasterDoorGroupID),
  Function INTEGER NOT NULL DEFAULT 0
))";
constexpr std::string_view kExtensionFunctionsByMdg =
    "CREATE INDEX IX_FunctionGroupExtensionFunctions_Mdg"
    " ON FunctionGroupExtensionFunctions (MasterDoorGroupID, FunctiongroupExtensionID)";
constexpr std::string_view kExtensionFunctionsByExtension =
    "CREATE UNIQUE INDEX UX_FunctionGroupExtensionFunctions_Extension"
    " ON FunctionGroupExtensionFunctions (FunctiongroupExtensionID, MasterDoorGroupID, Function)";

// A function group's index on a controller (1..255). A row whose index is 0
// counts as no index, so a second row for the same pair may follow it; no
// two function groups ever share a non-zero index on one controller.
constexpr std::string_view kFgIndexes = R"(
CREATE TABLE FunctionGroupIDtoFGIndex (
  FunctionGroupID INTEGER NOT NULL REFERENCES FunctionGroups (FunctionGroupID) ON DELETE CASCADE,
  ControllerID INTEGER NOT NULL REFERENCES Controllers (Controller_ID) ON DELETE CASCADE,
  FunctionGroupIndex INTEGER NOT NULL DEFAULT 0
))";
constexpr std::string_view kFgIndexesByController =
    "CREATE INDEX IX_FunctionGroupIDtoFGIndex_Controller"
    " ON FunctionGroupIDtoFGIndex (ControllerID, FunctionGroupID, FunctionGroupIndex)";
constexpr std::string_view kFgIndexesByGroup =
    "CREATE INDEX IX_FunctionGroupIDtoFGIndex_Group"
    " ON FunctionGroupIDtoFGIndex (FunctionGroupID, ControllerID)";
constexpr std::string_view kFgIndexesUnique =
    "CREATE UNIQUE INDEX UX_FunctionGroupIDtoFGIndex_Index"
    " ON FunctionGroupIDtoFGIndex (ControllerID, FunctionGroupIndex)"
    " WHERE FunctionGroupIndex <> 0";

// --- What is stored on the controllers ---------------------------------------

// A credential's master access zone on a controller for a master door group
// it holds a function at directly (written by the batch procedures).
constexpr std::string_view kPanelCredentialZones = R"(
CREATE TABLE PanelCredentialZones (
  ControllerID INTEGER NOT NULL REFERENCES Controllers (Controller_ID) ON DELETE CASCADE,
  MasterDoorGroupID INTEGER NOT NULL
    REFERENCES MasterDoorGroups (MasterDoorGroupID) ON DELETE CASCADE,
  CredentialID INTEGER NOT NULL REFERENCES UserCredentials (CredentialID) ON DELETE CASCADE,
  MasterAccessZoneIndex INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (ControllerID, MasterDoorGroupID, CredentialID)
))";
constexpr std::string_view kPanelCredentialZonesByCredential =
    "CREATE INDEX IX_PanelCredentialZones_Credential"
    " ON PanelCredentialZones (CredentialID, ControllerID)";
constexpr std::string_view kPanelCredentialZonesByMdg =
    "CREATE INDEX IX_PanelCredentialZones_Mdg"
    " ON PanelCredentialZones (MasterDoorGroupID, ControllerID)";

// A credential present on a controller because it belongs to a function
// group extended to a master door group there (written by the _FG batch
// procedures); its access comes from the extension's zone.
constexpr std::string_view kPanelFgCredentials = R"(
CREATE TABLE PanelFunctionGroupCredentials (
  ControllerID INTEGER NOT NULL REFERENCES Controllers (Controller_ID) ON DELETE CASCADE,
  MasterDoorGroupID INTEGER NOT NULL
    REFERENCES MasterDoorGroups (MasterDoorGroupID) ON DELETE CASCADE,
  CredentialID INTEGER NOT NULL REFERENCES UserCredentials (CredentialID) ON DELETE CASCADE,
  PRIMARY KEY (ControllerID, MasterDoorGroupID, CredentialID)
))";
// Covers "is the credential on the controller through another group", asked
// per credential as a group leaves a controller: without the group in the
// index that question reads every row stored on the controller.
constexpr std::string_view kPanelFgCredentialsByCredential =
    "CREATE INDEX IX_PanelFunctionGroupCredentials_Credential"
    " ON PanelFunctionGroupCredentials (CredentialID, ControllerID, MasterDoorGroupID)";
constexpr std::string_view kPanelFgCredentialsByMdg =
    "CREATE INDEX IX_PanelFunctionGroupCredentials_Mdg"
    " ON PanelFunctionGroupCredentials (MasterDoorGroupID, ControllerID)";

// A function group extension's function on a controller: stored against the
// function group's index there and the master access zone's index.
constexpr std::string_view kPanelExtensionZones = R"(
CREATE TABLE PanelFunctionGroupExtensionZones (
  FunctiongroupExtensionFunctionID INTEGER NOT NULL
    REFERENCES FunctionGroupExtensionFunctions (FunctiongroupExtensionFunctionID)
    ON DELETE CASCADE,
  ControllerID INTEGER NOT NULL REFERENCES Controllers (Controller_ID) ON DELETE CASCADE,
  FunctionGroupIndex INTEGER NOT NULL DEFAULT 0,
  MasterAccessZoneIndex INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (FunctiongroupExtensionFunctionID, ControllerID)
))";
constexpr std::string_view kPanelExtensionZonesByController =
    "CREATE INDEX IX_PanelFunctionGroupExtensionZones_Controller"
    " ON PanelFunctionGroupExtensionZones (ControllerID, FunctionGroupIndex)";

// --- Database locks ----------------------------------------------------------

// One holder per credential or function group: the operator and the
// workstation that took the lock, and the host session of the process that
// took it (HostSessions; NULL when that process registered none). A lock
// whose session has gone no longer blocks (database/Sessions.h).
//
// A master door group's credentials are locked with one row for the group
// (MasterDoorGroupCredentialLocks): it locks every credential the group
// holds, directly or through its function groups, for as long as it lasts,
// so that taking and releasing it costs the same however many credentials
// the group holds. A credential is locked when a row of CredentialLocks
// names it or a row of MasterDoorGroupCredentialLocks names a group that
// holds it.
constexpr std::string_view kCredentialLocks = R"(
CREATE TABLE CredentialLocks (
  CredentialID INTEGER NOT NULL PRIMARY KEY
    REFERENCES UserCredentials (CredentialID) ON DELETE CASCADE,
  OperatorName TEXT NOT NULL COLLATE UNICODE_NOCASE,
  WorkstationName TEXT NOT NULL COLLATE UNICODE_NOCASE,
  LockedAt TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  SessionID INTEGER DEFAULT NULL
))";
constexpr std::string_view kCredentialLocksByHolder =
    "CREATE INDEX IX_CredentialLocks_Holder ON CredentialLocks (OperatorName, WorkstationName)";

constexpr std::string_view kGroupCredentialLocks = R"(
CREATE TABLE MasterDoorGroupCredentialLocks (
  MasterDoorGroupID INTEGER NOT NULL
    REFERENCES MasterDoorGroups (MasterDoorGroupID) ON DELETE CASCADE,
  OperatorName TEXT NOT NULL COLLATE UNICODE_NOCASE,
  WorkstationName TEXT NOT NULL COLLATE UNICODE_NOCASE,
  LockedAt TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  SessionID INTEGER DEFAULT NULL
))";
constexpr std::string_view kGroupCredentialLocksByGroup =
    "CREATE INDEX IX_MasterDoorGroupCredentialLocks_Group"
    " ON MasterDoorGroupCredentialLocks (MasterDoorGroupID)";

constexpr std::string_view kFunctionGroupLocks = R"(
CREATE TABLE FunctionGroupLocks (
  FunctionGroupID INTEGER NOT NULL PRIMARY KEY
    REFERENCES FunctionGroups (FunctionGroupID) ON DELETE CASCADE,
  OperatorName TEXT NOT NULL COLLATE UNICODE_NOCASE,
  WorkstationName TEXT NOT NULL COLLATE UNICODE_NOCASE,
  LockedAt TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  SessionID INTEGER DEFAULT NULL
))";
constexpr std::string_view kFunctionGroupLocksByHolder =
    "CREATE INDEX IX_FunctionGroupLocks_Holder"
    " ON FunctionGroupLocks (OperatorName, WorkstationName)";

// --- The controllers' command queue ------------------------------------------

// The download service reads TransactionSets; MDGTempTransactionSets holds
// the staged credential commands of one operator at one workstation until
// they are merged. Both have the same ten columns in this order.
constexpr std::string_view kTransactionSets = R"(
CREATE TABLE TransactionSets (
  TranID INTEGER NOT NULL DEFAULT 0,
  ControllerID INTEGER NOT NULL DEFAULT 0,
  DeviceType TEXT NOT NULL DEFAULT '',
  DeviceID INTEGER NOT NULL DEFAULT 0,
  WorkstationName TEXT NOT NULL DEFAULT '' COLLATE UNICODE_NOCASE,
  OperatorID INTEGER NOT NULL DEFAULT 0,
  ServerName TEXT NOT NULL DEFAULT '' COLLATE UNICODE_NOCASE,
  PortAddr INTEGER NOT NULL DEFAULT 0,
  XAddr INTEGER NOT NULL DEFAULT 0,
  DTAddr INTEGER NOT NULL DEFAULT 0
))";
constexpr std::string_view kTransactionSetsByTran =
    "CREATE INDEX IX_TransactionSets_Tran ON TransactionSets (TranID)";
constexpr std::string_view kTransactionSetsByController =
    "CREATE INDEX IX_TransactionSets_Controller ON TransactionSets (ControllerID, DeviceType)";

constexpr std::string_view kTempTransactionSets = R"(
CREATE TABLE MDGTempTransactionSets (
  TranID INTEGER NOT NULL DEFAULT 0,
  ControllerID INTEGER NOT NULL DEFAULT 0,
  DeviceType TEXT NOT NULL DEFAULT '',
  DeviceID INTEGER NOT NULL DEFAULT 0,
  WorkstationName TEXT NOT NULL DEFAULT '' COLLATE UNICODE_NOCASE,
  OperatorID INTEGER NOT NULL DEFAULT 0,
  ServerName TEXT NOT NULL DEFAULT '' COLLATE UNICODE_NOCASE,
  PortAddr INTEGER NOT NULL DEFAULT 0,
  XAddr INTEGER NOT NULL DEFAULT 0,
  DTAddr INTEGER NOT NULL DEFAULT 0
))";
constexpr std::string_view kTempTransactionSetsByHolder =
    "CREATE INDEX IX_MDGTempTransactionSets_Holder"
    " ON MDGTempTransactionSets (WorkstationName, OperatorID, ControllerID, DeviceType)";

}  // namespace

std::vector<std::string_view> SiteTableStatements() {
  return {
      kControllers,
      kControllersByName,
      kStdZones,
      kStdZonesByController,
      kMasterZones,
      kMasterZonesByIndex,
      kMasterZonesByUse,
      kDoorGroups,
      kDoorGroupsByName,
      kDoorGroupsByV8Only,
      kDoorGroupZones,
      kDoorGroupZonesByZone,
      kMasterDoorGroups,
      kMasterDoorGroupsByName,
      kMdgDoorGroups,
      kMdgDoorGroupsByDoorGroup,
      kMdgZones,
      kMdgZonesByZone,
      kUsers,
      kUsersByName,
      kCredentials,
      kCredentialsByUser,
      kFunctions,
      kFunctionView,
      kCredentialFunctions,
      kCredentialFunctionsByMdg,
      kFunctionGroups,
      kFunctionGroupsByName,
      kCredentialFunctionGroups,
      kCredentialFunctionGroupsByGroup,
      kExtensions,
      kExtensionsByGroup,
      kExtensionFunctions,
      kExtensionFunctionsByMdg,
      kExtensionFunctionsByExtension,
      kFgIndexes,
      kFgIndexesByController,
      kFgIndexesByGroup,
      kFgIndexesUnique,
      kPanelCredentialZones,
      kPanelCredentialZonesByCredential,
      kPanelCredentialZonesByMdg,
      kPanelFgCredentials,
      kPanelFgCredentialsByCredential,
      kPanelFgCredentialsByMdg,
      kPanelExtensionZones,
      kPanelExtensionZonesByController,
      kCredentialLocks,
      kCredentialLocksByHolder,
      kGroupCredentialLocks,
      kGroupCredentialLocksByGroup,
      kFunctionGroupLocks,
      kFunctionGroupLocksByHolder,
      kTransactionSets,
      kTransactionSetsByTran,
      kTransactionSetsByController,
      kTempTransactionSets,
      kTempTransactionSetsByHolder,
  };
}

}  // namespace mdg::database
