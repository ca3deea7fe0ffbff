// The component state set up for engine work on a fresh site, and put back
// afterwards.
//
//   class ReconciliationTest : public ::testing::Test {
//    protected:
//     EngineFixture env;   // State() now has a host, a Ui, a component, progress
//   };
//   ...
//   env.owner().Execute("INSERT ...");          // site rows, as the database owner
//   env.component.id = 5;                       // the edited master door group
//   SetMasterAccessZoneData(5, true);
//   EXPECT_EQ(env.Rows("SELECT ... FROM TransactionSets"), (Rows{"1000,7,..."}));
//   EXPECT_EQ(env.host->ErrorLocations(), ...);
//   EXPECT_THAT(env.LogLines(), Contains("..."));
//
// While it lives, State() holds:
// - NTConnection: a RecordingHost (also the parent);
// - Ui: a ScriptedUi (message boxes answered OK unless scripted);
// - Component: a TestComponent giving a connection in the application role,
//   the host client and a settable MasterDoorGroupID;
// - Progress: a RecordingProgress;
// and the log file is written to a folder of its own. Every other field starts
// as a fresh state. The destructor restores the state and the log setting
// that were there before.
//
// The site is an SQLite file unless the fixture is made for PostgreSQL
// (`EngineFixture env{SiteBackend()};` in a fixture of BackendTest.h).
//
// One fixture at a time: it takes over the process's one state object.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/ui/Ui.h"
#include "services/ComponentState.h"
#include "services/Progress.h"
#include "testsupport/RecordingHost.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempSite.h"

namespace mdg::testing {

// The master door group and the controller of the download tests' sites.
inline constexpr Long kDownloadGroup = 12;
inline constexpr Long kDownloadController = 5;

// A progress display that keeps what it is told, in order.
class RecordingProgress : public IProgressSink {
 public:
  std::vector<std::string> texts;
  std::vector<Long> increments;
  void SetText(const std::string& text) override { texts.push_back(text); }
  void IncrementBar(Long increment) override { increments.push_back(increment); }
};

// The component object as module procedures reach it.
class TestComponent : public IComponentContext {
 public:
  db::Connection* connection = nullptr;
  host::IHostClient* client = nullptr;
  Long id = 0;
  db::Connection* DBConnection() override { return connection; }
  host::IHostClient* NTConnection() override { return client; }
  Long MasterDoorGroupID() override { return id; }
};

using Rows = std::vector<std::string>;

class EngineFixture {
 public:
  explicit EngineFixture(db::Backend backend = db::Backend::kSqlite,
                         const SiteContent& content = {});
  ~EngineFixture();
  EngineFixture(const EngineFixture&) = delete;
  EngineFixture& operator=(const EngineFixture&) = delete;

  TempSite site;
  std::shared_ptr<RecordingHost> host;
  std::unique_ptr<db::Connection> connection;  // the component's, in the role
  TestComponent component;
  RecordingProgress progress;
  ScriptedUi ui;

  db::Connection& owner() { return site.owner(); }
  // How often pending window events were let run.
  int EventsLetRun() const;
  // The texts of the log records written since the fixture was made.
  std::vector<std::string> LogLines() const;
  // A query's rows, each as its values joined by "," (NULL shown as NULL).
  Rows RowsOf(std::string_view sql, const db::Args& params = {});

 private:
  ComponentState saved_;
  std::filesystem::path log_dir_;
  std::string saved_log_dir_;
  bool had_log_dir_ = false;
};

}  // namespace mdg::testing
