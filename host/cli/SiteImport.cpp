/*
 * Loads the parts of one JSON object into the site's tables inside a single transaction. Each
 * element is wrapped in a Record, which checks fields as they are read and raises refusals that
 * begin with the element's path; Write turns a failed statement into the same kind of refusal.
 * Controllers and their zones must come before door groups, because a group's zones are looked up
 * in the table the controllers have just filled. Commit follows the last insert, so a refusal
 * leaves before anything is kept.
 */
#include "SiteImport.h"

#include "CliSite.h"
#include "database/Controllers.h"
#include "platform/db/Transaction.h"

namespace mdg::cli {

namespace {

// The top-level keys a file may have. A new part needs its name here as well as a loop in
// ImportSite, or files that use it are refused.
const char* const kParts[] = {"controllers", "door_groups", "credentials", "functions"};

// Reads fields of one record, naming the record in what it raises.
class Record {
 public:
  // Holds a reference to the element, so the JSON must outlive the record. Refusing non-objects
  // here lets Find look up keys without checking again.
  Record(const Json& json, std::string where) : json_(json), where_(std::move(where)) {
    if (!json_.is_object()) Fail("is not an object");
  }
  // The value must be written as an integer: 40 passes, while 40.0, "40" and null are refused. The
  // limit is the largest signed 32-bit number, so 2147483648 is refused too.
  Long Id(const char* key) const {
    const Json* v = Find(key);
    if (v == nullptr || !v->is_number_integer() || v->get<long long>() < 1 ||
        v->get<long long>() > 2147483647LL) {
      Fail(std::string("needs \"") + key + "\", a whole number from 1 to 2147483647");
    }
    return static_cast<Long>(v->get<long long>());
  }
  std::string Text(const char* key, bool required) const {
    const Json* v = Find(key);
    if (v == nullptr && !required) return {};
    if (v == nullptr || !v->is_string()) Fail(std::string("needs \"") + key + "\", a string");
    return v->get<std::string>();
  }
  // Only true and false count as flags; 0 and 1 are refused and not converted.
  bool Flag(const char* key, bool otherwise) const {
    const Json* v = Find(key);
    if (v == nullptr) return otherwise;
    if (!v->is_boolean()) Fail(std::string("\"") + key + "\" must be true or false");
    return v->get<bool>();
  }
  // The result refers to the record's own JSON or to a static empty array, so a caller can loop
  // over it after this returns.
  const Json& List(const char* key) const {
    static const Json kEmpty = Json::array();
    const Json* v = Find(key);
    if (v == nullptr) return kEmpty;
    if (!v->is_array()) Fail(std::string("\"") + key + "\" must be a list");
    return *v;
  }
  [[noreturn]] void Fail(const std::string& why) const { throw RefusedError(where_ + " " + why); }
  const std::string& where() const { return where_; }

 private:
  // A null field counts as absent: an optional one takes its default, a required one is refused as
  // missing.
  const Json* Find(const char* key) const {
    const auto it = json_.find(key);
    return it == json_.end() || it->is_null() ? nullptr : &*it;
  }
  const Json& json_;
  std::string where_;
};

// Runs the statement; a constraint the site holds (a taken ID or name)
// becomes a refusal naming the record.
void Write(db::Connection& owner, const Record& record, const std::string& sql,
           const db::Args& args) {
  try {
    owner.Execute(sql, args);
  } catch (const std::exception& e) {
    record.Fail("does not fit the site: " + std::string(e.what()));
  }
}

// Unlike Record::List, this takes only a missing key as empty: a part given as null is refused as
// not being a list.
const Json& Part(const Json& site, const char* name) {
  static const Json kEmpty = Json::array();
  const auto it = site.find(name);
  if (it == site.end()) return kEmpty;
  if (!it->is_array()) throw RefusedError(std::string("\"") + name + "\" must be a list");
  return *it;
}

}  // namespace

Json ImportSite(db::Connection& owner, const Json& site) {
  if (!site.is_object()) throw RefusedError("The file must hold one JSON object");
  // Checked before the transaction opens, so a misspelt part is reported and not silently skipped.
  for (const auto& [key, value] : site.items()) {
    bool known = false;
    for (const char* part : kParts) known = known || key == part;
    if (!known) throw RefusedError("The file has an unknown part \"" + key + "\"");
  }
  Json counts = Json::object();
  db::Transaction tx(owner);
  long controllers = 0, zones = 0, door_groups = 0, credentials = 0, functions = 0;
  int n = 0;
  for (const Json& c : Part(site, "controllers")) {
    // Positions count from 0, so a third controller without a name is refused as: controllers[2]
    // needs "name", a string.
    const Record r(c, "controllers[" + std::to_string(n++) + "]");
    const Long id = r.Id("id");
    // Read without Record::Id because 0 is a valid pool size and Id starts at 1. The contains test
    // is required, since operator[] on a const object must not be given a missing key. A null pool
    // is refused.
    const Json* pool = c.contains("pool") ? &c["pool"] : nullptr;
    if (pool != nullptr && (!pool->is_number_integer() || pool->get<long long>() < 0 ||
                            pool->get<long long>() > 255)) {
      r.Fail("\"pool\" must be a whole number from 0 to 255");
    }
    // Asked beforehand so that a taken ID gets its own wording instead of the database's error
    // text.
    if (owner
            .Query("SELECT count(*) AS n FROM Controllers WHERE Controller_ID = ?",
                   {db::Value(id)})["n"]
            .AsLong() != 0) {
      r.Fail("has the ID of a controller the site holds already");
    }
    database::ControllerRow row;
    row.id = id;
    row.name = r.Text("name", true);
    // Without "pool" the row keeps the default that ControllerRow carries.
    if (pool != nullptr) row.masterAccessZonePool = static_cast<int>(pool->get<long long>());
    try {
      database::AddController(owner, row);  // with its pool of master access zones
    } catch (const std::exception& e) {
      r.Fail("does not fit the site: " + std::string(e.what()));
    }
    ++controllers;
    int z = 0;
    for (const Json& zone : r.List("zones")) {
      // The path nests, as in controllers[0].zones[1], so a refusal points at the zone and not
      // just at its controller.
      const Record zr(zone, r.where() + ".zones[" + std::to_string(z++) + "]");
      // The field checks run while the arguments are built, before Write enters its try block, so
      // their messages are not wrapped as database errors.
      Write(owner, zr,
            "INSERT INTO ControllerStdAccesszones (AccessZoneID, ControllerID, AccessZoneIndex,"
            " AccessZoneName) VALUES (?, ?, ?, ?)",
            {db::Value(zr.Id("id")), db::Value(id), db::Value(zr.Id("index")),
             db::Value(zr.Text("name", false))});
      ++zones;
    }
  }
  n = 0;
  for (const Json& d : Part(site, "door_groups")) {
    const Record r(d, "door_groups[" + std::to_string(n++) + "]");
    const Long id = r.Id("id");
    Write(owner, r, "INSERT INTO DoorGroups (DoorGroupID, DoorGroupName, V8Only) VALUES (?, ?, ?)",
          {db::Value(id), db::Value(r.Text("name", true)), db::Value(r.Flag("v8_only", false))});
    ++door_groups;
    for (const Json& zone : r.List("zones")) {
      if (!zone.is_number_integer()) r.Fail("\"zones\" must list standard access zone IDs");
      const Long zone_id = static_cast<Long>(zone.get<long long>());
      // Runs on the connection that holds the open transaction, so it finds zones inserted earlier
      // from this file as well as those the site already had.
      if (owner
              .Query("SELECT count(*) AS n FROM ControllerStdAccesszones WHERE AccessZoneID = ?",
                     {db::Value(zone_id)})["n"]
              .AsLong() == 0) {
        r.Fail("names the standard access zone " + std::to_string(zone_id) +
               ", which no controller has");
      }
      Write(owner, r,
            "INSERT INTO DoorGroupsToAccessZones (DoorGroupID, AccessZoneID) VALUES (?, ?)",
            {db::Value(id), db::Value(zone_id)});
    }
  }
  n = 0;
  for (const Json& c : Part(site, "credentials")) {
    const Record r(c, "credentials[" + std::to_string(n++) + "]");
    Write(owner, r,
          "INSERT INTO UserCredentials (CredentialID, HostDescription, IsTemplate, HostIsActivated)"
          " VALUES (?, ?, ?, ?)",
          {db::Value(r.Id("id")), db::Value(r.Text("description", false)),
           db::Value(r.Flag("template", false)), db::Value(r.Flag("activated", true))});
    ++credentials;
  }
  n = 0;
  for (const Json& f : Part(site, "functions")) {
    const Record r(f, "functions[" + std::to_string(n++) + "]");
    // The function index goes through Id, so it starts at 1 like the IDs do.
    Write(owner, r,
          "INSERT INTO Functions (FunctionIndex, FunctionName, FunctionCategoryName)"
          " VALUES (?, ?, ?)",
          {db::Value(r.Id("index")), db::Value(r.Text("name", true)),
           db::Value(r.Text("category", false))});
    ++functions;
  }
  tx.Commit();
  // Kinds with nothing to import are counted as 0, so an empty object {} still yields all five
  // counts.
  counts["controllers"] = controllers;
  counts["standard_access_zones"] = zones;
  counts["door_groups"] = door_groups;
  counts["credentials"] = credentials;
  counts["functions"] = functions;
  return counts;
}

}  // namespace mdg::cli
