#include "testsupport/RowRefusal.h"

namespace mdg::testing {

RowRefusal::RowRefusal(db::Connection& owner, RefusalSpec spec)
    : owner_(owner), spec_(std::move(spec)) {
  const std::string when = spec_.when.empty() ? "" : " WHEN (" + spec_.when + ")";
  if (owner_.backend() == db::Backend::kPostgres) {
    owner_.Execute("CREATE FUNCTION " + spec_.name +
                   "_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION '" +
                   spec_.message + "'; END $$");
    owner_.Execute("CREATE TRIGGER " + spec_.name + " BEFORE " + spec_.event + " ON " +
                   spec_.table + " FOR EACH ROW" + when + " EXECUTE FUNCTION " + spec_.name +
                   "_refuse()");
    return;
  }
  owner_.Execute("CREATE TRIGGER " + spec_.name + " BEFORE " + spec_.event + " ON " + spec_.table +
                 when + " BEGIN SELECT RAISE(ABORT, '" + spec_.message + "'); END");
}

RowRefusal::~RowRefusal() {
  try {
    Drop();
  } catch (...) {
    // the test's site goes with it
  }
}

void RowRefusal::Drop() {
  if (!active_) return;
  active_ = false;
  if (owner_.backend() == db::Backend::kPostgres) {
    owner_.Execute("DROP TRIGGER " + spec_.name + " ON " + spec_.table);
    owner_.Execute("DROP FUNCTION " + spec_.name + "_refuse()");
    return;
  }
  owner_.Execute("DROP TRIGGER " + spec_.name);
}

}  // namespace mdg::testing
