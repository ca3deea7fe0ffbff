// Replaying the queued commands: what they leave on each controller is held
// against what the site stores there, in the order the commands are applied.
#include "database/QueueReplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/BackendTest.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::database {
namespace {

using testing::SiteBuilder;
using testing::TempSite;

// Group 5 has a zone on controllers 1 and 2. Credential 100 is stored on
// both directly, 101 on controller 1 through a function group, and 102
// nowhere.
void BuildSite(db::Connection& owner) {
  SiteBuilder(owner)
      .Controller(1, {.zones = {2}, .mazPool = 4})
      .Controller(2, {.zones = {3}, .mazPool = 4})
      .DoorGroup(10, "Lobby", {{1, 2}, {2, 3}})
      .MasterDoorGroup(5, "Main", {10})
      .MasterAccessZone(1, 1, {2}, {5})
      .MasterAccessZone(2, 1, {3}, {5})
      .User(1, "Ada", "Lovelace")
      .Credential(100, {.user = 1})
      .Credential(101, {.user = 1})
      .Credential(102, {.user = 1})
      .CredentialFunction(100, 1, 5)
      .PanelCredentialZone(1, 5, 100, 1)
      .PanelCredentialZone(2, 5, 100, 1)
      .PanelFunctionGroupCredential(1, 5, 101);
}

// One row of the queue. What device holds depends on type: a credential's id, or for
// MASTER_ACCESS_ZONE a zone's key across the whole site, not its index, as both controllers have a
// zone with index 1.
struct Command {
  int tran;
  int controller;
  const char* type;
  long device;
};

// Stores the commands in the order given, not by tran, so that a case can put a later transaction
// first. It adds to what is queued already; emptying the table is up to the caller.
void Queue(db::Connection& owner, const std::vector<Command>& commands) {
  for (const Command& c : commands) {
    owner.Execute(
        "INSERT INTO TransactionSets (TranID, ControllerID, DeviceType, DeviceID)"
        " VALUES (?, ?, ?, ?)",
        {db::Value(c.tran), db::Value(c.controller), db::Value(std::string(c.type)),
         db::Value(c.device)});
  }
}

// Each test makes its own site on the backend it is given, so no queued command passes from one
// test to another.
class QueueReplayTest : public testing::OnBothBackends {};

TEST_P(QueueReplayTest, WhatTheQueueLeavesIsHeldAgainstTheSite) {
  // The codes are the findings expected, in order; an empty list means the queue agrees with the
  // site.
  struct Case {
    const char* what;
    std::vector<Command> queue;
    std::vector<std::string> codes;
  };
  // Only the last command for a credential on a controller counts. Credential 102 added in
  // transaction 1 and deleted in 2 leaves nothing to report, but deleted in 3 and added in 4 it
  // stays on controller 1 with no group storing it. A last command that deletes is not reported
  // even when the site stores the credential, as with 100. The two commands for zone 999 give a
  // single finding.
  const std::vector<Case> cases = {
      {"an empty queue", {}, {}},
      {"adding a stored credential", {{1, 1, "ADD_CREDENTIAL", 100}}, {}},
      {"adding one stored through a function group", {{1, 1, "ADD_CREDENTIAL", 101}}, {}},
      {"adding one nothing stores", {{1, 1, "ADD_CREDENTIAL", 102}}, {"queue-credential-not-held"}},
      {"rezoning one nothing stores there",
       {{1, 2, "REZONE_CREDENTIAL", 101}},
       {"queue-credential-not-held"}},
      {"added, then deleted",
       {{1, 1, "ADD_CREDENTIAL", 102}, {2, 1, "DELETE_CREDENTIAL", 102}},
       {}},
      // Rows stored out of order: the transaction decides which came last.
      {"deleted, then added again",
       {{4, 1, "ADD_CREDENTIAL", 102}, {3, 1, "DELETE_CREDENTIAL", 102}},
       {"queue-credential-not-held"}},
      {"deleting one another group still stores", {{1, 1, "DELETE_CREDENTIAL", 100}}, {}},
      {"a zone of its controller", {{1, 1, "MASTER_ACCESS_ZONE", 1}}, {}},
      {"a zone of another controller", {{1, 2, "MASTER_ACCESS_ZONE", 1}}, {"queue-zone-elsewhere"}},
      {"a zone that does not exist",
       {{1, 1, "MASTER_ACCESS_ZONE", 999}, {2, 1, "MASTER_ACCESS_ZONE", 999}},
       {"queue-zone-elsewhere"}},
      {"other commands are not judged", {{1, 1, "UPDATE_FGEXTENSION", 77}}, {}},
  };
  TempSite site(GetParam());
  BuildSite(site.owner());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one site, and a command left from the case before would be replayed with
    // this one's.
    site.owner().Execute("DELETE FROM TransactionSets");
    Queue(site.owner(), c.queue);
    const auto findings = ReplayQueuedCommands(site.owner());
    std::vector<std::string> codes;
    for (const SiteFinding& f : findings) codes.push_back(f.code);
    // Comparing whole lists also catches a finding too many or in another order; the findings'
    // text is printed on a mismatch.
    EXPECT_EQ(codes, c.codes) << FindingsText(findings);
  }
}

TEST_P(QueueReplayTest, FindingsNameTheControllerAndTheObject) {
  TempSite site(GetParam());
  BuildSite(site.owner());
  // Both commands are wrong for controller 2: no group stores credential 102 there, and zone 1 is
  // controller 1's. The credential's finding is expected first.
  Queue(site.owner(), {{1, 2, "ADD_CREDENTIAL", 102}, {1, 2, "MASTER_ACCESS_ZONE", 1}});
  const auto findings = ReplayQueuedCommands(site.owner());
  // Stops the test on a wrong count, as the lines below index both findings.
  ASSERT_EQ(findings.size(), 2u) << FindingsText(findings);
  EXPECT_EQ(findings[0].message,
            "the last command for credential 102 on controller 2 is ADD_CREDENTIAL, but no group "
            "stores the credential there");
  EXPECT_EQ(findings[1].message,
            "a zone command for controller 2 names zone 1, which belongs to controller 1");
}

MDG_ON_BOTH_BACKENDS(QueueReplayTest);

}  // namespace
}  // namespace mdg::database
