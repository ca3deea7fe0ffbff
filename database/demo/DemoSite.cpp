#include "database/demo/DemoSite.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/Catalog.h"
#include "database/Controllers.h"
#include "platform/db/RowBatch.h"
#include "platform/db/Transaction.h"

namespace mdg::database {

namespace {

// splitmix64: tiny, fast, and the same on every machine.
class DemoRandom {
 public:
  explicit DemoRandom(unsigned seed) : state_(0x9E3779B97F4A7C15ULL ^ seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0..n-1. REQUIRES: n > 0.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // lo..hi, both included.
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  bool OneIn(int n) { return Below(n) == 0; }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(N)))];
  }

 private:
  std::uint64_t state_;
};

constexpr std::array<const char*, 6> kBuildings = {"North Tower", "South Tower", "Warehouse",
                                                   "Car Park",    "Data Centre", "Laboratory"};
constexpr std::array<const char*, 6> kLevels = {"Basement", "Ground",  "Level 1",
                                                "Level 2",  "Level 3", "Roof"};
constexpr std::array<const char*, 10> kAreas = {
    "Main Entrance", "Lifts",       "Stairwells", "Offices",   "Plant Room",
    "Loading Bay",   "Server Hall", "Reception",  "Corridors", "Meeting Rooms"};
constexpr std::array<const char*, 24> kFirstNames = {
    "Ada",   "Bruno", "Chloe", "Dmitri", "Elif",  "Farah", "Gustav", "Hana",
    "Ivo",   "Jamal", "Kaisa", "Luca",   "Maren", "Nadia", "Oskar",  "Priya",
    "Quinn", "Rosa",  "Sven",  "Tariq",  "Ulla",  "Vera",  "Wim",    "Yusuf"};
constexpr std::array<const char*, 24> kLastNames = {
    "Andersen", "Baptiste", "Castillo", "Dubois",    "Eriksen", "Fischer", "Gallo",   "Horvat",
    "Ito",      "Jansen",   "Kowalski", "Lindqvist", "Moreau",  "Novak",   "O'Brien", "Petrov",
    "Quintero", "Rossi",    "Schmidt",  "Tanaka",    "Umarov",  "Varga",   "Weber",   "Zhang"};
constexpr std::array<const char*, 8> kFunctionGroups = {
    "Cleaners", "Security Guards", "Maintenance", "IT Staff",
    "Visitors", "Contractors",     "Managers",    "Fire Wardens"};
// The first three come first so that every demo site shows them.
constexpr std::array<const char*, 6> kExtensions = {"12", " 3", "07", "01", "5", "20"};
constexpr std::array<const char*, 5> kMasterDoorGroups = {
    "All Staff Daytime", "Facilities", "Secure Areas", "Night Shift", "Visitors Escorted"};

struct FunctionRow {
  int index;
  const char* name;
  const char* category;
  const char* customName;
  const char* customCategory;
};
constexpr std::array<FunctionRow, 10> kFunctionRows = {{
    {1, "Unlock", "Door", "", ""},
    {2, "Lock", "Door", "", ""},
    {3, "Unlock Timed", "Door", "Open 10 s", ""},
    {4, "Arm", "Alarm", "", ""},
    {5, "Disarm", "Alarm", "Set Off", ""},
    {6, "Acknowledge", "Alarm", "", "Alerts"},
    {7, "Lift Call", "Lift", "", ""},
    {8, "Lift Free Access", "Lift", "Any Floor", ""},
    {9, "Escort", "Visitor", "", ""},
    {10, "Report", "Reporting", "", ""},
}};

// Functions are handed out by role, as sites do: a credential holds its
// role's functions at every master door group it is granted, and a function
// group's extensions hold the role of its members. So wherever two groups
// share a door, a credential (or extension) holds the same functions through
// both, and no warning stands in the way of editing a group, except the
// one conflict seeded on purpose (kConflictCredential).
struct Role {
  const char* name;
  std::vector<int> functions;
};
const std::array<Role, 5> kRoles = {{
    {"Staff", {1}},
    {"Security", {1, 4, 5, 6}},
    {"Facilities", {1, 7}},
    {"Managers", {1, 8, 10}},
    {"Visitors", {9}},
}};
constexpr int kSecurity = 1;
// The role of each function group of kFunctionGroups, in order.
constexpr std::array<int, 8> kFunctionGroupRoles = {0, 1, 2, 0, 4, 2, 3, 1};

constexpr long kFirstCredential = 1001;
constexpr int kUsers = 1900;
constexpr int kTemplates = 20;

// The one deliberate conflict: this credential (always activated, granted
// nowhere else) holds the Security role at "Secure Areas" but only Unlock at
// "Night Shift", and the two groups share a door group.
constexpr long kConflictCredential = kFirstCredential;
constexpr std::size_t kConflictGroupA = 2;  // "Secure Areas"
constexpr std::size_t kConflictGroupB = 3;  // "Night Shift"

// What later steps need to know of earlier ones.
struct DemoState {
  std::vector<long> controllers;
  // The controller:zone pairs of every door group that can hold zones.
  std::map<long, std::vector<std::pair<long, int>>> doorGroupZones;
  // Credentials that may be granted, by role (not templates, and not the
  // credential of the seeded conflict).
  std::array<std::vector<long>, kRoles.size()> credentialsByRole;
  // Extension IDs of every function group.
  std::map<long, std::vector<long>> extensions;
  // The door groups of each master door group, by its position in
  // kMasterDoorGroups.
  std::vector<std::vector<long>> groupDoorGroups;
};

void AddControllers(db::Connection& c, DemoRandom& rng, DemoState& s) {
  db::RowBatch zoneRows(c,
                        "INSERT INTO ControllerStdAccesszones (ControllerID, AccessZoneIndex,"
                        " AccessZoneName) VALUES");
  long id = 0;
  for (std::size_t b = 0; b < kBuildings.size(); ++b) {
    for (std::size_t l = 0; l < kLevels.size(); ++l) {
      ++id;
      AddController(c,
                    {.id = id,
                     .name = std::string(kBuildings[b]) + " " + kLevels[l],
                     .portAddr = static_cast<long>(b + 1),
                     .xAddr = rng.OneIn(4) ? std::nullopt : std::optional<long>(rng.Between(1, 15)),
                     .dtAddr = static_cast<long>(l + 1),
                     .masterAccessZonePool = 16});
      const int zones = rng.Between(6, 12);
      for (int z = 1; z <= zones; ++z) zoneRows.Add({id, z, "Zone " + std::to_string(z)});
      s.controllers.push_back(id);
    }
  }
  zoneRows.Flush();
}

int ZoneCount(db::Connection& c, long controller) {
  return static_cast<int>(c.Query("SELECT COUNT(*) AS n FROM ControllerStdAccesszones"
                                  " WHERE ControllerID = ?",
                                  {controller})
                              .Field("n")
                              .AsLong());
}

// Ten door groups per building, each on one to three of its controllers.
void AddDoorGroups(db::Connection& c, DemoRandom& rng, DemoState& s) {
  long id = 0;
  for (std::size_t b = 0; b < kBuildings.size(); ++b) {
    for (const char* area : kAreas) {
      ++id;
      const bool v8Only = rng.OneIn(10);
      c.Execute("INSERT INTO DoorGroups (DoorGroupID, DoorGroupName, V8Only) VALUES (?, ?, ?)",
                {id, std::string(kBuildings[b]) + " " + area, v8Only});
      std::set<std::pair<long, int>> zones;
      const int spread = rng.Between(1, 3);
      for (int k = 0; k < spread; ++k) {
        const long controller = static_cast<long>(b * kLevels.size()) + rng.Between(1, 6);
        const int count = rng.Between(1, 3);
        for (int z = 0; z < count; ++z) {
          zones.emplace(controller, rng.Between(1, ZoneCount(c, controller)));
        }
      }
      for (const auto& [controller, index] : zones) {
        c.Execute(
            "INSERT INTO DoorGroupsToAccessZones (DoorGroupID, AccessZoneID)"
            " SELECT ?, AccessZoneID FROM ControllerStdAccesszones"
            " WHERE ControllerID = ? AND AccessZoneIndex = ?",
            {id, controller, index});
      }
      if (!v8Only) s.doorGroupZones[id].assign(zones.begin(), zones.end());
    }
  }
}

void AddPeople(db::Connection& c, DemoRandom& rng, DemoState& s) {
  db::RowBatch users(c, "INSERT INTO Users (HostUserID, FirstName, LastName) VALUES");
  db::RowBatch credentials(c,
                           "INSERT INTO UserCredentials (CredentialID, HostUserID, HostDescription,"
                           " IsTemplate, HostIsActivated) VALUES");
  long credential = kFirstCredential;
  auto addCredential = [&](std::optional<long> user, const std::string& description,
                           bool isTemplate) {
    const bool activated = isTemplate || !rng.OneIn(25) || credential == kConflictCredential;
    const int role = rng.Below(static_cast<int>(kRoles.size()));
    credentials.Add(
        {credential, user ? db::Value(*user) : db::Value(), description, isTemplate, activated});
    if (!isTemplate && credential != kConflictCredential) {
      s.credentialsByRole[static_cast<std::size_t>(role)].push_back(credential);
    }
    ++credential;
  };
  for (long user = 1; user <= kUsers; ++user) {
    users.Add({user, rng.Pick(kFirstNames), rng.Pick(kLastNames)});
    addCredential(user, "Card " + std::to_string(100000 + user), false);
    if (rng.OneIn(20)) addCredential(user, "Mobile " + std::to_string(user), false);
  }
  for (int t = 1; t <= kTemplates; ++t) {
    addCredential(std::nullopt, "Template " + std::to_string(t), true);
  }
  users.Flush();
  credentials.Flush();
}

void AddFunctions(db::Connection& c) {
  for (const auto& f : kFunctionRows) {
    c.Execute(
        "INSERT INTO Functions (FunctionIndex, FunctionName, CustomizedFunctionName,"
        " FunctionCategoryName, CustomizedFunctionCategoryName) VALUES (?, ?, ?, ?, ?)",
        {f.index, f.name, f.customName, f.category, f.customCategory});
  }
}

void AddFunctionGroups(db::Connection& c, DemoRandom& rng, DemoState& s) {
  db::RowBatch memberRows(c,
                          "INSERT INTO UserCredentialFunctionGroups (CredentialID, FunctionGroupID)"
                          " VALUES",
                          "ON CONFLICT (CredentialID, FunctionGroupID) DO NOTHING");
  long extension = 0;
  for (std::size_t g = 0; g < kFunctionGroups.size(); ++g) {
    const long id = static_cast<long>(g + 1);
    c.Execute("INSERT INTO FunctionGroups (FunctionGroupID, FunctionGroupName) VALUES (?, ?)",
              {id, kFunctionGroups[g]});
    // Members share the role the group's extensions hold.
    const auto& candidates = s.credentialsByRole[static_cast<std::size_t>(kFunctionGroupRoles[g])];
    const int members = rng.Between(20, 80);
    for (int m = 0; m < members; ++m) {
      const long credential =
          candidates[static_cast<std::size_t>(rng.Below(static_cast<int>(candidates.size())))];
      memberRows.Add({credential, id});
    }
    std::set<std::string> texts;
    if (g < 3) texts.insert(kExtensions[g]);
    const int more = rng.Between(0, 2);
    for (int k = 0; k < more; ++k) texts.insert(rng.Pick(kExtensions));
    if (texts.empty()) texts.insert(rng.Pick(kExtensions));
    for (const auto& text : texts) {
      c.Execute(
          "INSERT INTO FunctionGroupExtensions (FunctiongroupExtensionID, FunctionGroupID,"
          " Extension) VALUES (?, ?, ?)",
          {++extension, id, text});
      s.extensions[id].push_back(extension);
    }
  }
  memberRows.Flush();
}

long FreeZones(db::Connection& c, long controller) {
  return c
      .Query(
          "SELECT COUNT(*) AS n FROM ControllerMasterAccessZones z"
          " WHERE z.ControllerID = ? AND z.bUsedByAnyMDG = 0"
          "   AND NOT EXISTS (SELECT 1 FROM MasterDoorGroupsToMAZs l"
          "                   WHERE l.ControllerMasterAccessZoneID = "
          "z.ControllerMasterAccessZoneID)",
          {controller})
      .Field("n")
      .AsLong();
}

// Door groups for one master door group, starting with `chosen`: never more
// than eight standard access zones on a controller, and only controllers
// with a free zone.
std::vector<long> ChooseDoorGroups(db::Connection& c, DemoRandom& rng, const DemoState& s,
                                   std::vector<long> chosen) {
  std::vector<long> candidates;
  for (const auto& [dg, zones] : s.doorGroupZones) candidates.push_back(dg);
  std::map<long, int> perController;
  for (long dg : chosen) {
    for (const auto& [controller, index] : s.doorGroupZones.at(dg)) ++perController[controller];
  }
  const int wanted = rng.Between(2, 5);
  for (int attempt = 0; attempt < 40 && static_cast<int>(chosen.size()) < wanted; ++attempt) {
    const long dg =
        candidates[static_cast<std::size_t>(rng.Below(static_cast<int>(candidates.size())))];
    if (std::find(chosen.begin(), chosen.end(), dg) != chosen.end()) continue;
    std::map<long, int> tentative = perController;
    bool fits = true;
    for (const auto& [controller, index] : s.doorGroupZones.at(dg)) {
      if (++tentative[controller] > 8 || FreeZones(c, controller) == 0) fits = false;
    }
    if (!fits) continue;
    chosen.push_back(dg);
    perController = std::move(tentative);
  }
  return chosen;
}

// Settles the master door group's zone on every controller its door groups
// reach, the way the zone engine does: share a zone in use with the same
// standard access zones and flags, or claim the first free one. Returns
// (controller, zone index) pairs.
std::vector<std::pair<long, int>> SettleZones(db::Connection& c, long mdg, int tag, int alert) {
  std::map<long, std::vector<long>> slots;
  for (auto rs = c.Call("SL_MDG_FetchSAZusedbyMDG", {mdg}); !rs.IsEOF(); rs.MoveNext()) {
    slots[rs.Field("ControllerID").AsLong()].push_back(rs.Field("AccessZoneIndex").AsLong());
  }
  std::vector<std::pair<long, int>> settled;
  for (auto& [controller, wanted] : slots) {
    std::sort(wanted.begin(), wanted.end());
    long zone = 0;
    int index = 0;
    auto inUse = c.Query(
        "SELECT * FROM ControllerMasterAccessZones"
        " WHERE ControllerID = ? AND Tag = ? AND Alert = ? AND bUsedByAnyMDG = 1"
        " ORDER BY MasterAccessZoneIndex",
        {controller, tag, alert});
    for (; !inUse.IsEOF() && zone == 0; inUse.MoveNext()) {
      std::vector<long> held;
      for (int k = 1; k <= 8; ++k) {
        const long v = inUse.Field("SAZ" + std::to_string(k)).AsLong();
        if (v != 0) held.push_back(v);
      }
      std::sort(held.begin(), held.end());
      if (held == wanted) {
        zone = inUse.Field("ControllerMasterAccessZoneID").AsLong();
        index = static_cast<int>(inUse.Field("MasterAccessZoneIndex").AsLong());
      }
    }
    if (zone == 0) {
      auto free = c.Call("SL_MDG_FetchFirstNotUsedMasterAccessZonebyController", {controller});
      zone = free.Field("ControllerMasterAccessZoneID").AsLong();
      index = static_cast<int>(free.Field("MasterAccessZoneIndex").AsLong());
      db::Args args{zone};
      for (std::size_t k = 0; k < 8; ++k) args.emplace_back(k < wanted.size() ? wanted[k] : 0L);
      args.emplace_back(tag);
      args.emplace_back(alert);
      args.emplace_back(1);
      c.Call("SL_MDG_UpdateMasterAccessZone", args);
    }
    c.Call("SL_MDG_CreateMDGToMAZ", {mdg, zone});
    settled.emplace_back(controller, index);
  }
  return settled;
}

// The function group's index on the controller, taken when it has none.
int FunctionGroupIndex(db::Connection& c, long functionGroup, long controller) {
  auto rs = c.Query(
      "SELECT FunctionGroupIndex FROM FunctionGroupIDtoFGIndex"
      " WHERE FunctionGroupID = ? AND ControllerID = ? AND FunctionGroupIndex <> 0",
      {functionGroup, controller});
  if (!rs.IsEOF()) return static_cast<int>(rs.Field("FunctionGroupIndex").AsLong());
  const int index = static_cast<int>(
      c.Call("kek_GetNextAvailableFunctionGroupIndex", {controller}).Field("FGIndex").AsLong());
  c.Execute(
      "INSERT INTO FunctionGroupIDtoFGIndex (FunctionGroupID, ControllerID, FunctionGroupIndex)"
      " VALUES (?, ?, ?)",
      {functionGroup, controller, index});
  return index;
}

// A handful of master door groups already in use: their door groups, zones,
// credentials and function group extensions, and what is stored for them on
// the controllers.
void Grant(db::RowBatch& grants, long credential, const std::vector<int>& functions, long mdg) {
  for (int f : functions) grants.Add({credential, f, mdg});
}

void AddMasterDoorGroups(db::Connection& c, DemoRandom& rng, DemoState& s) {
  db::RowBatch grants(c,
                      "INSERT INTO UserCredentialFunctions (CredentialID, Function,"
                      " MasterDoorGroupID) VALUES",
                      "ON CONFLICT (CredentialID, MasterDoorGroupID, Function) DO NOTHING");
  long extensionFunction = 0;
  for (std::size_t m = 0; m < kMasterDoorGroups.size(); ++m) {
    const int tag = rng.OneIn(3) ? 1 : 0;
    const int alert = rng.OneIn(4) ? 1 : 0;
    db::OutputValues out;
    c.Call("SL_MDG_CreateMasterDoorGroup", {kMasterDoorGroups[m], tag, alert}, out);
    const long mdg = db::OutputByName(out, "MDGID").AsLong();
    // The second group of the seeded conflict shares the first one's first
    // door group.
    std::vector<long> start;
    if (m == kConflictGroupB) start.push_back(s.groupDoorGroups[kConflictGroupA].front());
    s.groupDoorGroups.push_back(ChooseDoorGroups(c, rng, s, start));
    for (long dg : s.groupDoorGroups.back()) c.Call("SL_MDG_CreateMDGToDG", {mdg, dg});
    const auto zones = SettleZones(c, mdg, tag, alert);

    const int holders = rng.Between(100, 300);
    for (int h = 0; h < holders; ++h) {
      const std::size_t role = static_cast<std::size_t>(rng.Below(static_cast<int>(kRoles.size())));
      const auto& candidates = s.credentialsByRole[role];
      Grant(grants,
            candidates[static_cast<std::size_t>(rng.Below(static_cast<int>(candidates.size())))],
            kRoles[role].functions, mdg);
    }
    if (m == kConflictGroupA) {
      Grant(grants, kConflictCredential, kRoles[kSecurity].functions, mdg);
    }
    if (m == kConflictGroupB) Grant(grants, kConflictCredential, {1}, mdg);
    grants.Flush();
    std::vector<std::pair<long, long>> extended;  // (function group, extension function)
    const int groups = rng.Between(1, 2);
    for (int g = 0; g < groups; ++g) {
      const long fg = rng.Between(1, static_cast<int>(kFunctionGroups.size()));
      const auto& exts = s.extensions.at(fg);
      const long ext = exts[static_cast<std::size_t>(rng.Below(static_cast<int>(exts.size())))];
      if (!c.Query("SELECT 1 FROM FunctionGroupExtensionFunctions"
                   " WHERE FunctiongroupExtensionID = ? AND MasterDoorGroupID = ?",
                   {ext, mdg})
               .IsEOF()) {
        continue;
      }
      for (int f : kRoles[static_cast<std::size_t>(kFunctionGroupRoles[fg - 1])].functions) {
        c.Execute(
            "INSERT INTO FunctionGroupExtensionFunctions (FunctiongroupExtensionFunctionID,"
            " FunctiongroupExtensionID, MasterDoorGroupID, Function) VALUES (?, ?, ?, ?)",
            {++extensionFunction, ext, mdg, f});
        extended.emplace_back(fg, extensionFunction);
      }
    }
    for (const auto& [controller, index] : zones) {
      c.Call("SL_MDG_BatchCreatePanelCredentialZone", {mdg, controller, index});
      c.Call("SL_MDG_BatchCreatePanelCredentialZone_FG", {mdg, controller});
      for (const auto& [fg, fn] : extended) {
        c.Call("sp_CreatePanelFunctionGroupExtensionZone",
               {fn, FunctionGroupIndex(c, fg, controller), controller, index});
      }
    }
  }
}

// The nearly full controller: the first controller (by ID) on which the demo
// groups use exactly one master access zone keeps one more, so the next
// group to need a zone there takes the last one and the one after is warned.
void LeaveOneZoneFree(db::Connection& c, const DemoState& s) {
  for (long controller : s.controllers) {
    auto rs = c.Query(
        "SELECT COUNT(*) AS n, MAX(MasterAccessZoneIndex) AS top FROM ControllerMasterAccessZones"
        " WHERE ControllerID = ? AND bUsedByAnyMDG = 1",
        {controller});
    if (rs.Field("n").AsLong() == 1 && rs.Field("top").AsLong() == 1) {
      SetMasterAccessZonePool(c, controller, 2);
      return;
    }
  }
}

}  // namespace

void AddDemoOperators(db::Connection& owner) {
  constexpr int kMasterDoorGroupComponent = 44;
  const struct {
    long id;
    const char* name;
    bool add, save, del;
  } operators[] = {
      {1, "Administrator", true, true, true},
      {2, "Guard", false, false, false},
  };
  for (const auto& o : operators) {
    owner.Execute("INSERT INTO HostOperators (OperatorID, OperatorName) VALUES (?, ?)",
                  {o.id, o.name});
    owner.Execute(
        "INSERT INTO HostPermissions (OperatorID, ComponentType, TabCaption, CanView, CanAddNew,"
        " CanSave, CanDelete) VALUES (?, ?, '', 1, ?, ?, ?)",
        {o.id, kMasterDoorGroupComponent, o.add, o.save, o.del});
    owner.Execute(
        "INSERT INTO HostPermissions (OperatorID, ComponentType, TabCaption, CanView)"
        " VALUES (?, ?, 'General', 1)",
        {o.id, kMasterDoorGroupComponent});
  }
}

void GenerateDemoSite(db::Connection& owner, unsigned seed) {
  // The demo builds its master door groups with the site's own procedures.
  owner.SetProcedureCatalog(SiteCatalog());
  DemoRandom rng(seed);
  DemoState state;
  db::Transaction tx(owner);
  AddControllers(owner, rng, state);
  AddDoorGroups(owner, rng, state);
  AddPeople(owner, rng, state);
  AddFunctions(owner);
  AddFunctionGroups(owner, rng, state);
  AddMasterDoorGroups(owner, rng, state);
  LeaveOneZoneFree(owner, state);
  AddDemoOperators(owner);
  tx.Commit();
  // A server plans its queries from statistics, which a site filled at once
  // does not have yet.
  if (owner.backend() == db::Backend::kPostgres) owner.Execute("ANALYZE");
}

}  // namespace mdg::database
