// The database's procedures, by name.
//
// A procedure belongs to the database, not to the component: it is a small
// function over portable SQL that the database layer registers here and hands
// to each connection when it opens. Callers only know the name, the arguments
// in order and the columns of the rows it returns.
//
// A catalog is filled once and then only read; it may be shared by any number
// of connections.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Recordset.h"

namespace mdg::db {

class Connection;
using Args = std::vector<Value>;

// A procedure runs its statements on the calling connection. It returns its
// rows (possibly none) and may set named output values.
using Procedure = std::function<Recordset(Connection&, const Args&, OutputValues&)>;

class ProcedureCatalog {
 public:
  // REQUIRES: no procedure of that name (ignoring case) is registered yet.
  void Register(std::string name, Procedure procedure);
  // nullptr when there is no such procedure.
  const Procedure* Find(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::map<std::string, Procedure, NoCaseLess> procedures_;
};

}  // namespace mdg::db
