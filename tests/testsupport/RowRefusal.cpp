/*
 * Installs a refusing trigger on construction and removes it once, through Drop or the destructor.
 * PostgreSQL needs a separate function for the trigger to execute, while the other branch puts the
 * refusal in the trigger body, so creation and removal both split on the backend.
 */
#include "testsupport/RowRefusal.h"

namespace mdg::testing {

RowRefusal::RowRefusal(db::Connection& owner, RefusalRule rule)
    : owner_(owner), rule_(std::move(rule)) {
  const std::string when = rule_.when.empty() ? "" : " WHEN (" + rule_.when + ")";
  if (owner_.backend() == db::Backend::kPostgres) {
    owner_.Execute("CREATE FUNCTION " + rule_.name +
                   "_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION '" +
                   rule_.message + "'; END $$");
    owner_.Execute("CREATE TRIGGER " + rule_.name + " BEFORE " + rule_.event + " ON " +
                   rule_.table + " FOR EACH ROW" + when + " EXECUTE FUNCTION " + rule_.name +
                   "_refuse()");
    return;
  }
  owner_.Execute("CREATE TRIGGER " + rule_.name + " BEFORE " + rule_.event + " ON " + rule_.table +
                 when + " BEGIN SELECT RAISE(ABORT, '" + rule_.message + "'); END");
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
  // Cleared before the statements run, so the destructor does not repeat a drop that failed.
  active_ = false;
  if (owner_.backend() == db::Backend::kPostgres) {
    // The trigger goes first, because PostgreSQL will not drop a function that a trigger still
    // depends on.
    owner_.Execute("DROP TRIGGER " + rule_.name + " ON " + rule_.table);
    owner_.Execute("DROP FUNCTION " + rule_.name + "_refuse()");
    return;
  }
  owner_.Execute("DROP TRIGGER " + rule_.name);
}

}  // namespace mdg::testing
