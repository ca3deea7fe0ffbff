/*
 * Collects events as JSON objects in one array, appended in the order of the calls, and turns list
 * views into rows of the same JSON type. A warning dialog takes two steps: Message records it
 * first, then MarkLastAsWarning changes that entry in place, so no other event may be recorded
 * between them.
 */
#include "Transcript.h"

namespace mdg::cli {

void Transcript::Message(const std::string& title, const std::string& text, const std::string& icon,
                         const std::string& buttons, const std::string& answer) {
  events_.push_back({{"type", "message"},
                     {"title", title},
                     {"text", text},
                     {"icon", icon},
                     {"buttons", buttons},
                     {"answer", answer}});
}

void Transcript::MarkLastAsWarning(const Json& lists) {
  // Does nothing when there is no event yet or the last one is not a message, so a progress or
  // callback entry is not relabelled.
  if (events_.empty() || events_.back()["type"] != "message") return;
  events_.back()["type"] = "warning";
  events_.back()["lists"] = lists;
}

void Transcript::Progress(const std::string& text) {
  events_.push_back({{"type", "progress"}, {"text", text}});
}

void Transcript::CallBack(Long id, const std::string& action, const std::string& text) {
  events_.push_back({{"type", "callback"}, {"action", action}, {"id", id}, {"text", text}});
}

Json ListRowsOf(const controls::ListView& list) {
  Json rows = Json::array();
  const int columns = list.ColumnCount();
  // Rows and columns of the list view count from 1.
  for (int r = 1; r <= list.Count(); ++r) {
    const controls::ListItem& item = list.Item(r);
    Json row = Json::object();
    for (int c = 1; c <= columns; ++c) {
      // The first column is the item's own text and the rest are sub-items counted from 1, so
      // column 3 reads SubItems(2). Headers serve as keys and must differ for a row to keep all
      // its cells.
      row[list.Column(c).Text()] = c == 1 ? item.Text() : item.SubItems(c - 1);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace mdg::cli
