// The site's operators and their rights on master door groups, as the
// host's administrator keeps them: add, list and remove.
//
// An operator's rights are one row for the component itself (view, add,
// save, delete) and one for the dialog's "General" tab (view), which the
// properties dialog needs to show. Each change is one transaction.
#pragma once

#include <string>
#include <vector>

#include "platform/db/Connection.h"

namespace mdg::hostapp {

struct OperatorRights {
  bool view = false, add_new = false, save = false, del = false;
  static OperatorRights All() { return {true, true, true, true}; }
};

struct SiteOperator {
  Long id = 0;
  std::string name;
  OperatorRights rights;
};

// Adds the operator with the next free ID and returns it. Raises when the
// name is empty or another operator has it (names compare ignoring case).
SiteOperator AddOperator(db::Connection& owner, const std::string& name, OperatorRights rights);
// Every operator, by ID.
std::vector<SiteOperator> ListOperators(db::Connection& owner);
// The operator with the lowest ID (its ID and name; rights unread). Raises
// when the site has none.
SiteOperator FirstOperatorOf(db::Connection& site);
// Removes the operator with its rights. Raises when there is none of that
// name.
void RemoveOperator(db::Connection& owner, const std::string& name);

// The name of the user running this program ($USER, else the account name).
std::string LoginName();

}  // namespace mdg::hostapp
