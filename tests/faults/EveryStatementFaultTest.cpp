// Every writing operation is whole however the database fails under it.
//
// Each operation runs once cleanly, then once per statement it sends with
// that statement failing (as an ordinary error, and as a transaction the
// database ended by itself), each time on a fresh copy of the same site.
// After every run the site must be exactly as before or exactly as after the
// clean run, the site checker must find nothing the starting site did not
// already have, no database lock and no host transaction may be left, and a
// run that kept nothing must not have been reported as a success.
//
// On PostgreSQL a fresh site costs a database of its own, so there the
// statements failed are a spread of about a dozen through the operation
// (the first, then every n-th): the fault is raised by the same connection
// code on both databases, and what the server adds (its rollbacks, the
// statements' own savepoints) is the same at every statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "component/FSaveAs.h"
#include "database/SiteInvariants.h"
#include "platform/db/FaultHook.h"
#include "testsupport/BackendTest.h"
#include "testsupport/ComponentFixture.h"
#include "testsupport/FMainViewSaveFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

using testing::Rows;

// Controllers 7, 9 and 12. "Main" (5) holds Lobby (7:2) and North (9:3);
// its zone on 7 is shared with "Other" (6). Credential 100 holds a function
// at Main directly; credential 101 reaches Main through function group 30's
// extension. Both are stored on 7 and 9 for Main.
void BuildSite(db::Connection& owner) {
  testing::SiteBuilder(owner)
      .Controller(7, {.zones = {2, 4}, .mazPool = 4})
      .Controller(9, {.zones = {3}, .mazPool = 2})
      .Controller(12, {.zones = {5}, .mazPool = 2})
      .DoorGroup(10, "Lobby", {{7, 2}})
      .DoorGroup(11, "North", {{9, 3}})
      .DoorGroup(12, "Garage", {{12, 5}})
      .DoorGroup(14, "Annex", {{7, 4}})
      .MasterDoorGroup(5, "Main", {10, 11})
      .MasterDoorGroup(6, "Other", {10})
      .MasterAccessZone(7, 1, {2}, {5, 6})
      .MasterAccessZone(9, 1, {3}, {5})
      .User(1, "Ann", "Archer")
      .Credential(100, {.user = 1})
      .Credential(101, {.user = 1})
      .CredentialFunction(100, 1, 5)
      .PanelCredentialZone(7, 5, 100, 1)
      .PanelCredentialZone(9, 5, 100, 1)
      .FunctionGroup(30, "Cleaners", {101})
      .FunctionGroupExtension(300, 30, "1")
      .ExtensionFunction(3000, 300, 5, 1)
      .FunctionGroupIndex(30, 7, 1)
      .FunctionGroupIndex(30, 9, 1)
      .PanelFunctionGroupCredential(7, 5, 101)
      .PanelFunctionGroupCredential(9, 5, 101);
  owner.Execute(
      "INSERT INTO PanelFunctionGroupExtensionZones (FunctiongroupExtensionFunctionID, "
      "ControllerID, FunctionGroupIndex, MasterAccessZoneIndex) VALUES (3000, 7, 1, 1), "
      "(3000, 9, 1, 1)");
}

// Every run starts from a copy of the same site.
const testing::SiteContent kFaultSite{"fault site", BuildSite};

// True when the host heard of an added, changed or deleted group.
bool TellsOfAChange(const std::vector<std::string>& callbacks) {
  return std::any_of(callbacks.begin(), callbacks.end(), [](const std::string& c) {
    return c.rfind("ADD:", 0) == 0 || c.rfind("EDIT:", 0) == 0 || c.rfind("DELETE:", 0) == 0;
  });
}

// One run of an operation on a fresh site.
class Run {
 public:
  virtual ~Run() = default;
  // Reads the site as its owner.
  virtual db::Connection& Owner() = 0;
  // The connection the operation writes through. It may be gone once the
  // operation has run (a saved dialog closes its connection), so a hook set
  // on it stays; it fires once at most.
  virtual db::Connection& Target() = 0;
  virtual testing::RecordingHost& Host() = 0;
  // Runs the operation; true when it told the host it succeeded.
  virtual bool Go() = 0;
};

// The properties dialog's OK on a new group or an edit.
class SaveRun : public Run {
 public:
  SaveRun(db::Backend backend, std::function<void(testing::FMainViewSaveFixture&)> edit, Long id)
      : f_(backend, kFaultSite), edit_(std::move(edit)) {
    f_.Open(id);
    edit_(f_);
  }
  db::Connection& Owner() override { return f_.env.owner(); }
  db::Connection& Target() override { return *f_.dialog.DBConnection(); }
  testing::RecordingHost& Host() override { return f_.host(); }
  bool Go() override {
    f_.PressOK();
    return TellsOfAChange(f_.host().CallBacks());
  }

 private:
  testing::FMainViewSaveFixture f_;
  std::function<void(testing::FMainViewSaveFixture&)> edit_;
};

// An entry point of the component object; every question is answered Yes.
class ComponentRun : public Run {
 public:
  ComponentRun(db::Backend backend, std::function<bool(testing::ComponentFixture&)> go,
               const std::string& host_change = "")
      : f_(backend, kFaultSite), go_(std::move(go)) {
    if (!host_change.empty()) f_.env.owner().Execute(host_change);
    // A throw-away site need not survive a power cut: runs go many times
    // faster without a sync at every commit.
    if (backend == db::Backend::kSqlite) Target().Execute("PRAGMA synchronous = OFF");
    f_.AnswerEveryQuestionYes(shown_);
    f_.env.ui.SetModalScript("FSaveAs", [](ui::Form& form) {
      auto& dialog = static_cast<FSaveAs&>(form);
      dialog.txtNewName().SetText("Copy of Main");
      dialog.cmdOK().Click();
      // A name the dialog could not check keeps it open: the operator gives up.
      if (dialog.IsLoaded() && dialog.Visible()) dialog.cmdCancel().Click();
    });
  }
  db::Connection& Owner() override { return f_.env.owner(); }
  db::Connection& Target() override { return *f_.component->GetDBConnection(); }
  testing::RecordingHost& Host() override { return *f_.env.host; }
  bool Go() override { return go_(f_); }

 private:
  testing::ComponentFixture f_;
  std::function<bool(testing::ComponentFixture&)> go_;
  int shown_ = 0;
};

struct Operation {
  const char* name;
  std::function<std::unique_ptr<Run>(db::Backend)> make;
};

void PrintTo(const Operation& op, std::ostream* os) {
  *os << op.name;
}

const Operation kOperations[] = {
    {"SaveOfANewGroup",
     [](db::Backend backend) {
       return std::make_unique<SaveRun>(
           backend,
           [](testing::FMainViewSaveFixture& f) {
             f.dialog.txtName().SetText("North Wing");
             f.AddMembers({11, 12});
           },
           0);
     }},
    // Main leaves 9, joins 12, and moves on 7 from the zone it shares with
    // Other to one of its own.
    {"EditThatJoinsLeavesAndRezones",
     [](db::Backend backend) {
       return std::make_unique<SaveRun>(
           backend,
           [](testing::FMainViewSaveFixture& f) {
             f.RemoveMembers({11});
             f.AddMembers({12, 14});
           },
           5);
     }},
    {"Deletion",
     [](db::Backend backend) {
       return std::make_unique<ComponentRun>(backend, [](testing::ComponentFixture& f) {
         f.component->SetMasterDoorGroupID(5);
         return f.component->DeleteMasterDoorGroup();
       });
     }},
    // The host has given Lobby a door on controller 12 as well.
    {"DoorGroupUpdate",
     [](db::Backend backend) {
       return std::make_unique<ComponentRun>(
           backend,
           [](testing::ComponentFixture& f) {
             return f.component->UpdateMDGWhenDoorGroupChanged(10, "Lobby");
           },
           "INSERT INTO DoorGroupsToAccessZones (DoorGroupID, AccessZoneID) SELECT 10, "
           "AccessZoneID FROM ControllerStdAccesszones WHERE ControllerID = 12");
     }},
    {"SaveAs",
     [](db::Backend backend) {
       return std::make_unique<ComponentRun>(backend, [](testing::ComponentFixture& f) {
         f.component->SaveAs(5);
         f.env.ui.FireAllTimers();
         return TellsOfAChange(f.env.host->CallBacks());
       });
     }},
};

// Every row of every site table, table by table. The application role's
// hash is left out: each fresh site salts it anew.
Rows SiteContent(db::Connection& owner) {
  Rows all;
  std::vector<std::string> tables;
  const bool server = owner.backend() == db::Backend::kPostgres;
  for (auto rs = owner.Query(
           server ? "SELECT table_name AS name FROM information_schema.tables"
                    " WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'"
                    " AND lower(table_name) NOT LIKE 'host%'"
                    " AND lower(table_name) <> 'applicationroles' ORDER BY 1"
                  : "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                    "'sqlite_%' AND name NOT LIKE 'Host%' AND name <> 'ApplicationRoles' "
                    "ORDER BY name");
       !rs.IsEOF(); rs.MoveNext()) {
    tables.push_back(rs.Field("name").AsString());
  }
  for (const std::string& table : tables) {
    all.push_back("[" + table + "]");
    const db::Recordset rs = owner.Query("SELECT * FROM " + table + " ORDER BY 1, 2");
    for (const db::Row& row : rs.Rows()) {
      std::string line;
      for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "," : "") + row[i].ToLogText();
      all.push_back(line);
    }
  }
  return all;
}

// The site checker's findings. The recording host keeps its transactions in
// memory, not in the site's host tables, so every queued command names a
// transaction the checker cannot find; whether any stays open is asked of
// the host instead.
std::vector<std::string> Findings(db::Connection& owner) {
  std::vector<std::string> out;
  for (const auto& f : database::CheckSiteInvariants(owner)) {
    if (f.code != "host-transaction-unknown") out.push_back(f.code + ": " + f.message);
  }
  return out;
}

// The findings in `now` that `start` did not have.
std::vector<std::string> NewFindings(const std::vector<std::string>& start,
                                     const std::vector<std::string>& now) {
  std::vector<std::string> out;
  for (const std::string& f : now) {
    if (std::find(start.begin(), start.end(), f) == start.end()) out.push_back(f);
  }
  return out;
}

// The rows of `now` and `then` that the other lacks, for a failure message.
std::string Difference(const Rows& then, const Rows& now, const std::string& name) {
  std::string out;
  std::string table;
  for (const std::string& row : then) {
    if (row.rfind("[", 0) == 0) table = row;
    if (std::find(now.begin(), now.end(), row) == now.end()) {
      out += "  only " + name + ": " + table + " " + row + "\n";
    }
  }
  for (const std::string& row : now) {
    if (row.rfind("[", 0) == 0) table = row;
    if (std::find(then.begin(), then.end(), row) == then.end()) {
      out += "  not " + name + ": " + table + " " + row + "\n";
    }
  }
  return out;
}

// Fails the k-th statement and keeps its text, for the failure messages.
class FailAndName final : public db::FaultHook {
 public:
  FailAndName(long k, db::Fault fault) : inner_(k, fault) {}
  db::Fault Before(db::StatementKind kind, std::string_view text) override {
    const db::Fault fault = inner_.Before(kind, text);
    if (fault != db::Fault::kNone) failed_ = text;
    return fault;
  }
  bool fired() const { return inner_.fired(); }
  const std::string& failed() const { return failed_; }

 private:
  db::FailNthStatement inner_;
  std::string failed_;
};

// About how many statements of an operation fail in turn on PostgreSQL.
constexpr long kRunsOnTheServer = 12;

const char* FaultName(db::Fault fault) {
  return fault == db::Fault::kError ? "error" : "lost transaction";
}

class EveryStatementFaultTest
    : public testing::OnBackend<std::tuple<Operation, db::Fault, db::Backend>> {};

TEST_P(EveryStatementFaultTest, LeavesTheSiteAsBeforeOrAsAfter) {
  const Operation& op = std::get<0>(GetParam());
  const db::Fault fault = std::get<1>(GetParam());
  const db::Backend backend = std::get<2>(GetParam());
  Rows before, after;
  std::vector<std::string> start_findings;
  long statements = 0;
  {
    auto clean = op.make(backend);
    before = SiteContent(clean->Owner());
    start_findings = Findings(clean->Owner());
    auto counter = std::make_shared<db::FailNthStatement>(0, db::Fault::kNone);
    clean->Target().SetFaultHook(counter);
    ASSERT_TRUE(clean->Go()) << op.name << ": the clean run failed";
    statements = counter->seen();
    after = SiteContent(clean->Owner());
    ASSERT_NE(before, after) << op.name << ": the clean run changed nothing";
    EXPECT_EQ(NewFindings(start_findings, Findings(clean->Owner())), std::vector<std::string>{});
  }

  {
    int as_before = 0, as_after = 0, kept_but_told_failed = 0, failed = 0;
    const long stride =
        backend == db::Backend::kPostgres ? std::max(1L, statements / kRunsOnTheServer) : 1;
    long k = 1;
    for (;; k += stride) {
      SCOPED_TRACE(std::string(op.name) + ", " + FaultName(fault) + " at statement " +
                   std::to_string(k));
      auto run = op.make(backend);
      auto hook = std::make_shared<FailAndName>(k, fault);
      run->Target().SetFaultHook(hook);
      const bool succeeded = run->Go();
      if (!hook->fired()) break;
      ++failed;
      SCOPED_TRACE("the statement that failed: " + hook->failed());

      const Rows now = SiteContent(run->Owner());
      const bool kept_nothing = now == before;
      as_before += kept_nothing;
      as_after += now == after;
      kept_but_told_failed += now == after && !succeeded;
      EXPECT_TRUE(kept_nothing || now == after)
          << "the site is neither as before nor as after:\n"
          << Difference(before, now, "before") << Difference(after, now, "after");
      EXPECT_EQ(NewFindings(start_findings, Findings(run->Owner())), std::vector<std::string>{});
      EXPECT_EQ(run->Host().OpenTransactions(), std::vector<Long>{});
      if (kept_nothing) {
        EXPECT_FALSE(succeeded) << "nothing was kept, yet success was reported";
        EXPECT_FALSE(TellsOfAChange(run->Host().CallBacks()));
      }
      if (::testing::Test::HasFailure()) return;
    }
    std::cout << op.name << ", " << FaultName(fault) << ": " << failed
              << " statements failed in turn (clean run: " << statements << "); " << as_before
              << " left the site as before, " << as_after << " as after (" << kept_but_told_failed
              << " of them reported as failed)\n";
    // The hook fired for every statement tried up to the clean run's count.
    EXPECT_GT(k, statements);
    EXPECT_LE(k - stride, statements);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, EveryStatementFaultTest,
    ::testing::Combine(::testing::ValuesIn(kOperations),
                       ::testing::Values(db::Fault::kError, db::Fault::kLostTransaction),
                       ::testing::Values(db::Backend::kSqlite, db::Backend::kPostgres)),
    [](const ::testing::TestParamInfo<std::tuple<Operation, db::Fault, db::Backend>>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == db::Fault::kError ? "_Error" : "_LostTransaction") +
             (std::get<2>(info.param) == db::Backend::kPostgres ? "_Postgres" : "_Sqlite");
    });

}  // namespace
}  // namespace mdg
