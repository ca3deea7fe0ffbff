/*
 * Points the process-wide component state and log folder at this fixture's own objects, and puts
 * both back on destruction. The readers below turn log records and query rows into plain strings
 * for comparison.
 */
#include "testsupport/EngineFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "services/Logging.h"

namespace mdg::testing {

EngineFixture::EngineFixture(db::Backend backend, const SiteContent& content)
    : site(backend, content),
      host(std::make_shared<RecordingHost>()),
      connection(site.OpenInRole()),
      saved_(State()),
      log_dir_(site.dir() / "log") {
  std::filesystem::create_directories(log_dir_);
  if (const char* dir = std::getenv("MDG_LOG_DIR")) {
    // The flag tells an unset variable from an empty one, so the destructor knows whether to
    // restore or unset it.
    had_log_dir_ = true;
    saved_log_dir_ = dir;
  }
  setenv("MDG_LOG_DIR", log_dir_.c_str(), 1);

  component.connection = connection.get();
  component.client = host.get();

  ComponentState& s = State();
  // The earlier state was already copied into saved_ by the initializer list, so this reset loses
  // nothing.
  s = ComponentState{};
  s.NTConnection = host;
  s.Parent = host;
  s.Component = &component;
  s.Ui = &ui;
  s.Progress = &progress;
}

EngineFixture::~EngineFixture() {
  // Runs before the members are destroyed, so the state never points at a dead ui or component.
  State() = saved_;
  if (had_log_dir_) {
    setenv("MDG_LOG_DIR", saved_log_dir_.c_str(), 1);
  } else {
    unsetenv("MDG_LOG_DIR");
  }
}

int EngineFixture::EventsLetRun() const {
  return static_cast<int>(ui.CallsStartingWith("DoEvents").size());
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
    // A last line without a line ending still counts; start then passes the end and the loop
    // stops.
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    const std::size_t tab = line.find('\t');
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"' && tab != std::string::npos) {
      // Drops the stamp and both quotes: for 10:00, a tab and Saved in quotes, size 13 and tab 6
      // give 5 characters from position 7.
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
