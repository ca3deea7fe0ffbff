/*
 * Plays one operator against the site. RunWorkstation builds a Workstation, which logs on, then
 * writes the ready file, waits for the start file and lets Run make requests until the time or the
 * number is up. Next chooses Create, Delete or Edit, and each hands Drive a callback that works a
 * new component object; Drive times it and Classify reads the outcome from the transcript. Drive
 * clears done_ and added_ and the parent's handler sets them, so requests must run one at a time.
 */
#include "Workstation.h"

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "Requests.h"
#include "component/TolvekMasterDoorGroup.h"
#include "database/Catalog.h"
#include "dialogs/Forms.h"
#include "host/cli/ConsoleFrontEnd.h"
#include "host/cli/MainViewPresenter.h"
#include "host/client/CommonLibrary.h"
#include "host/client/HostClient.h"
#include "host/client/HostParent.h"
#include "host/client/SiteLocation.h"
#include "platform/errors/Error.h"
#include "services/ComponentState.h"

namespace mdg::load {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path StartSignal(const fs::path& run_dir) {
  return run_dir / "start";
}
fs::path ReadySignal(const fs::path& run_dir, int number) {
  return run_dir / ("ready-" + std::to_string(number));
}
fs::path RecordsFile(const fs::path& run_dir, const std::string& phase, int number) {
  return run_dir / (phase + "-" + std::to_string(number) + ".tsv");
}
fs::path ConnectionFile(const fs::path& run_dir) {
  return run_dir / "connection";
}

namespace {

std::string ReadConnection(const fs::path& run_dir) {
  std::ifstream in(ConnectionFile(run_dir));
  std::string line;
  std::getline(in, line);
  return line;
}

// The part of an operator text before its first value.
std::string TextHead(hostapp::HostClient& client, Integer id) {
  // The values are filled with a \x01 marker, so the first marker shows where the fixed text ends:
  // "Group \x01 is open" would give "Group ". A text without values is kept whole, since find
  // returns npos.
  const std::string text = client.GRS(id, {"\x01", "\x01"});
  return text.substr(0, text.find('\x01'));
}

bool StartsWith(const std::string& text, const std::string& head) {
  // An empty head would match any text, so it is made to match none.
  return !head.empty() && text.rfind(head, 0) == 0;
}

class Workstation {
 public:
  // Members are initialised in declared order: input_ and nowhere_ exist before console_ takes
  // them, and client_ before TextHead asks it for texts. The number is part of the random seed, so
  // workstations of one run draw different requests: seed 1 gives 7921 for number 2.
  explicit Workstation(const WorkstationPlan& plan)
      : plan_(plan),
        connection_(ReadConnection(plan.run_dir)),
        random_(plan.seed * 7919u + static_cast<unsigned>(plan.number)),
        console_(hostapp::InstanceLockName(
                     "mdg-load-" + plan.name_prefix + std::to_string(plan.number), kLoadSiteName),
                 kLoadSiteName, ui::AnswerMode::kYes, {input_, nowhere_, std::cerr}),
        client_(std::make_shared<hostapp::HostClient>(connection_, OperatorName(plan.number),
                                                      Settings(plan))),
        parent_(std::make_shared<hostapp::HostParent>()),
        in_use_(TextHead(*client_, 2681)),
        lock_busy_(TextHead(*client_, 2827)),
        waiting_(TextHead(*client_, 2826)) {
    parent_->SetCallBackHandler(
        [this](const std::string&, Long id, const std::string& action, const std::string&) {
          if (action == "ADD" || action == "EDIT" || action == "DELETE") {
            done_ = true;
            if (action == "ADD") added_ = id;
          }
        });
    ComponentState& state = State();
    state.Ui = &console_;
    state.CommonLibrary = [settings = client_->settings()] {
      return std::make_unique<hostapp::CommonLibrary>(
          hostapp::CommonLibrary::FromSettings(settings));
    };
  }

  // Runs before the members are destroyed, so the shared state drops its pointer to console_, and
  // the parent its handler holding this, while both still exist.
  ~Workstation() {
    ResetComponentState();
    State().NTConnection.reset();
    State().CommonLibrary = nullptr;
    State().Ui = nullptr;
    parent_->SetCallBackHandler(nullptr);
  }

  void Run() {
    const auto deadline = Clock::now() + std::chrono::seconds(plan_.seconds);
    // The clock is read between requests, so the last one may end after the deadline. With ops at
    // 0, time alone ends the loop.
    for (long n = 0; (plan_.ops == 0 || n < plan_.ops) && Clock::now() < deadline; ++n) {
      AppendRequest(plan_.records, Next());
    }
  }

 private:
  static hostapp::HostSettings Settings(const WorkstationPlan& plan) {
    hostapp::HostSettings s;
    s.computer_name = "WS" + std::to_string(plan.number);
    s.server_name = "load";
    s.registry_file = plan.run_dir / "registry.ini";
    s.role_key_file = plan.run_dir / "role.key";
    s.site = kLoadSiteName;
    return s;
  }

  int Percent() { return static_cast<int>(random_() % 100); }
  // A site's IDs are Longs: a count past them is a fault of the plan.
  Long Pick(long count) { return CLng(1 + static_cast<long>(random_() % count)); }

  // A door group: one pick in five from the busy few.
  Long PickDoorGroup() {
    // With 1000 door groups the busy ones are 1 to 25; with 100 the minimum makes them 1 to 4.
    const long all = plan_.size.DoorGroups();
    const long busy = std::max(4L, all / 40);
    return Percent() < 20 ? Pick(busy) : Pick(all);
  }

  Request Next() {
    // An empty own_ forces a Create, so Delete and Edit have a group to pick from. At eight groups
    // the draws below 30 fall through to Delete, which keeps the list from growing further.
    const int r = Percent();
    if (own_.empty() || (r < 30 && own_.size() < 8)) return Create();
    if (r < 50) return Delete();
    const bool shared = Percent() < plan_.shared_percent;
    const Long id = shared
                        ? Pick(plan_.size.SiteGroups())
                        : own_[static_cast<std::size_t>(Pick(static_cast<long>(own_.size())) - 1)];
    return Edit(id);
  }

  Request Create() {
    cli::MainViewEdit edit;
    // created_ rises before the outcome is known, so a name that was refused isn't tried again.
    edit.name = plan_.name_prefix + std::to_string(plan_.number) + "-" + std::to_string(++created_);
    edit.add.push_back(PickDoorGroup());
    if (Percent() < 50) {
      const Long second = PickDoorGroup();
      if (second != edit.add.front()) edit.add.push_back(second);
    }
    Request r = Drive(kCreate, 0, [&](TolvekMasterDoorGroup& c) {
      if (Open(c)) cli::PresentMainView(console_, TheForms().MainView(), edit, nowhere_);
    });
    if (r.outcome == kDone && added_ != 0) own_.push_back(added_);
    return r;
  }

  Request Delete() {
    // Pick counts from 1, the vector from 0. own_ must not be empty, or Pick would take a
    // remainder by 0.
    const std::size_t at = static_cast<std::size_t>(Pick(static_cast<long>(own_.size())) - 1);
    const Long id = own_[at];
    Request r = Drive(kDelete, id, [](TolvekMasterDoorGroup& c) { c.DeleteMasterDoorGroup(); });
    if (r.outcome == kDone) own_.erase(own_.begin() + static_cast<std::ptrdiff_t>(at));
    return r;
  }

  // Decides the edit from what the dialog shows, as an operator would: a
  // group without door groups can only gain one, a group with three or more
  // gives one up.
  Request Edit(Long id) {
    const int r = Percent();
    std::string kind = r < 20 ? kFlags : r < 60 ? kJoin : kLeave;
    // Drive copies the kind before it runs the callback, so the callback may assign kind anew; the
    // final value is stored in the request afterwards.
    Request request = Drive(kind.c_str(), id, [&](TolvekMasterDoorGroup& c) {
      if (!Open(c)) return;
      FMainView& dialog = TheForms().MainView();
      cli::MainViewEdit edit;
      const int members = dialog.lvwContains().Count();
      if (kind != kFlags) kind = members == 0 ? kJoin : members >= 3 ? kLeave : kind;
      if (kind == kFlags) {
        // Tag is turned over from what the dialog shows, so the edit holds a change even when
        // Alert comes out as it was.
        edit.tag = dialog.chkTag().Value() != controls::kChecked;
        edit.alert = Percent() < 50;
      } else if (kind == kJoin) {
        Long dg = PickDoorGroup();
        // Redraws up to five times until the pick is in the list of door groups not yet contained;
        // after that the last pick is used as it is.
        for (int tries = 0; tries < 5 && dialog.lvwNotContains().Find(DoorGroupKey(dg)) == nullptr;
             ++tries) {
          dg = PickDoorGroup();
        }
        edit.add.push_back(dg);
      } else {
        // members is at least 1 here, as 0 was turned into a join above.
        const int row = static_cast<int>(Pick(members));
        edit.remove.push_back(DoorGroupIDOfKey(dialog.lvwContains().Item(row).Key()));
      }
      cli::PresentMainView(console_, dialog, edit, nowhere_);
    });
    request.kind = kind;
    return request;
  }

  // RaiseForm; false when the dialog did not open (the request has already
  // ended).
  static bool Open(TolvekMasterDoorGroup& component) {
    component.RaiseForm();
    FMainView& dialog = TheForms().MainView();
    return dialog.IsLoaded() && dialog.Visible();
  }

  // One request: the component object from creation to shutdown.
  template <class Call>
  Request Drive(const char* kind, Long id, Call call) {
    Request r;
    r.kind = kind;
    cli::Transcript transcript;
    console_.SetTranscript(&transcript);
    // Left over from the request before, these would make this one look done.
    done_ = false;
    added_ = 0;
    const auto start = Clock::now();
    bool opened = false;
    try {
      auto component = std::make_unique<TolvekMasterDoorGroup>();
      component->SetNTConnection(client_);
      component->SetParent(parent_);
      component->SetDBConnectionString(connection_);
      // Without a connection the call is skipped and opened stays false, which Classify counts as
      // an error; ShutDown is called all the same.
      if (component->GetDBConnection() != nullptr) {
        opened = true;
        component->SetMasterDoorGroupID(id);
        call(*component);
      }
      component->ShutDown();
    } catch (const VbError& e) {
      r.told = "raised: " + e.description();
      opened = false;
    }
    // The component has gone out of scope by now, so its destruction is timed too.
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    console_.SetTranscript(nullptr);
    Classify(transcript, opened, r);
    return r;
  }

  // The first match wins: done, in use, lock busy, then error or refused. An in-use message
  // followed by one with the Error icon therefore counts as in use, and a change reported to the
  // parent counts as done whatever was shown.
  void Classify(const cli::Transcript& transcript, bool opened, Request& r) const {
    bool error = !opened, in_use = false, lock_busy = false;
    std::string told;
    for (const auto& event : transcript.events()) {
      const std::string type = event.value("type", "");
      const std::string text = event.value("text", "");
      if (type == "progress" && StartsWith(text, waiting_)) ++r.waits;
      if (type != "message" && type != "warning") continue;
      if (told.empty()) told = text;
      if (StartsWith(text, in_use_)) in_use = true;
      if (StartsWith(text, lock_busy_)) lock_busy = true;
      if (event.value("icon", "") == "Error") error = true;
    }
    if (r.told.empty()) r.told = told;
    if (done_) {
      r.outcome = kDone;
      r.told.clear();
    } else if (in_use) {
      r.outcome = kInUse;
    } else if (lock_busy) {
      r.outcome = kLockBusy;
    } else {
      r.outcome = error ? kError : kRefused;
    }
  }

  const WorkstationPlan& plan_;
  const std::string connection_;
  std::mt19937 random_;
  std::istringstream input_;
  std::ostream nowhere_{nullptr};
  cli::ConsoleFrontEnd console_;
  std::shared_ptr<hostapp::HostClient> client_;
  std::shared_ptr<hostapp::HostParent> parent_;
  const std::string in_use_, lock_busy_, waiting_;
  std::vector<Long> own_;
  long created_ = 0;
  bool done_ = false;
  Long added_ = 0;
};

}  // namespace

int RunWorkstation(const WorkstationPlan& plan) {
  database::InstallCatalog();
  // Each workstation is another machine's user: its one-dialog-per-site
  // lock lives in the run's folder, not in the user's runtime folder.
  ::setenv("XDG_RUNTIME_DIR", plan.run_dir.c_str(), 1);
  try {
    Workstation ws(plan);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // wait begins. The wait has no time limit: it ends when the start file appears.
    std::ofstream(ReadySignal(plan.run_dir, plan.number)) << "ready\n";
    while (!fs::exists(StartSignal(plan.run_dir))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ws.Run();
  } catch (const VbError& e) {
    std::cerr << "workstation " << plan.number << ": " << e.description() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "workstation " << plan.number << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace mdg::load
