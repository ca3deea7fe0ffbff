// A rule in the database that refuses some rows of a table, for tests of
// what an operation does when the database refuses one of its writes part
// way through (as a constraint or a trigger of the site would). Written as
// each database writes triggers.
//
//   RowRefusal refuse(owner, {.name = "RefuseDeletes", .event = "INSERT",
//                             .table = "TransactionSets",
//                             .when = "NEW.DeviceType = 'DELETE_CREDENTIAL'",
//                             .message = "refused"});
//   ...                 // such rows now fail with an error holding "refused"
//   refuse.Drop();      // or when the object goes
#pragma once

#include <string>

#include "platform/db/Connection.h"

namespace mdg::testing {

struct RefusalRule {
  std::string name{};
  std::string event;  // "INSERT", "UPDATE" or "DELETE"
  std::string table{};
  std::string when{};     // a condition over NEW or OLD; empty: every row
  std::string message{};  // plain words, no quotes
};

class RowRefusal {
 public:
  RowRefusal(db::Connection& owner, RefusalRule rule);
  ~RowRefusal();
  RowRefusal(const RowRefusal&) = delete;
  RowRefusal& operator=(const RowRefusal&) = delete;

  // Lets the rows through again.
  void Drop();

 private:
  db::Connection& owner_;
  RefusalRule rule_;
  bool active_ = true;
};

}  // namespace mdg::testing
