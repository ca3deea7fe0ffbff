#include "testsupport/EngineFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "services/Logging.h"

namespace mdg::testing {

class QuietUi : public ui::Ui {
 public:
  int do_events = 0;
  ui::Answer MsgBox(const std::string&, ui::Buttons, ui::Icon, const std::string&) override {
    return ui::Answer::kOK;
  }
  void Beep() override {}
  Integer MousePointer() const override { return pointer_; }
  void SetMousePointer(Integer pointer) override { pointer_ = pointer; }
  Long SetTimer(int, std::function<void()>) override { return ++timers_; }
  bool KillTimer(Long) override { return false; }
  void DoEvents(ui::EventFilter) override { ++do_events; }
  void ShowForm(ui::Form&, bool, ui::WindowHandle) override {}
  void HideForm(ui::Form&) override {}
  void FormUnloaded(ui::Form&) override {}
  void Refresh(ui::Form&) override {}
  ui::WindowHandle SetOwner(ui::Form&, ui::WindowHandle) override { return 0; }
  ui::ScreenSize ScreenSizeTwips() const override { return {15360, 11520}; }
  bool AnotherInstanceRunning() override { return false; }

 private:
  Integer pointer_ = ui::kDefaultPointer;
  Long timers_ = 0;
};

EngineFixture::EngineFixture()
    : host(std::make_shared<RecordingHost>()),
      connection(site.OpenInRole()),
      ui_(std::make_unique<QuietUi>()),
      saved_(State()),
      log_dir_(site.dir() / "log") {
  std::filesystem::create_directories(log_dir_);
  if (const char* dir = std::getenv("MDG_LOG_DIR")) {
    had_log_dir_ = true;
    saved_log_dir_ = dir;
  }
  setenv("MDG_LOG_DIR", log_dir_.c_str(), 1);

  component.connection = connection.get();
  component.client = host.get();

  ComponentState& s = State();
  s = ComponentState{};
  s.NTConnection = host;
  s.Parent = host;
  s.Component = &component;
  s.Ui = ui_.get();
  s.Progress = &progress;
}

EngineFixture::~EngineFixture() {
  State() = saved_;
  if (had_log_dir_) {
    setenv("MDG_LOG_DIR", saved_log_dir_.c_str(), 1);
  } else {
    unsetenv("MDG_LOG_DIR");
  }
}

int EngineFixture::EventsLetRun() const {
  return ui_->do_events;
}

std::vector<std::string> EngineFixture::LogLines() const {
  std::ifstream in(log_dir_ / kLogFileName, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  // A record is one line: "<time stamp>\t<text>" in quotes. The separator
  // before a process's first record has no tab.
  std::vector<std::string> lines;
  const std::string all = content.str();
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find("\r\n", start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    const std::size_t tab = line.find('\t');
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"' && tab != std::string::npos) {
      lines.push_back(line.substr(tab + 1, line.size() - tab - 2));
    }
    start = end + 2;
  }
  return lines;
}

Rows EngineFixture::RowsOf(std::string_view sql, const db::Args& params) {
  Rows rows;
  db::Recordset rs = owner().Query(sql, params);
  for (const db::Row& row : rs.Rows()) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line += ",";
      line += row[i].ToLogText();
    }
    rows.push_back(line);
  }
  return rows;
}

}  // namespace mdg::testing
