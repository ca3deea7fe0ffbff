// What one run of mdg showed and received, for --json: every message box
// (title, text, icon, buttons, the answer), every warning dialog (its
// caption, text and lists as rows), every progress text and every
// notification from the component, in the order they came.
//
//   Transcript t;
//   t.Message("Master Door Groups", "Name in use", "Information", "OK", "OK");
//   t.CallBack(6, "ADD", "Lobby Cover");
//   t.events();  // [{"type": "message", ...}, {"type": "callback", ...}]
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "platform/controls/ListView.h"

namespace mdg::cli {

using Json = nlohmann::ordered_json;

class Transcript {
 public:
  void Message(const std::string& title, const std::string& text, const std::string& icon,
               const std::string& buttons, const std::string& answer);
  // Turns the last message into the warning dialog it presented.
  void MarkLastAsWarning(const Json& lists);
  void Progress(const std::string& text);
  void CallBack(Long id, const std::string& action, const std::string& text);

  const Json& events() const { return events_; }

 private:
  Json events_ = Json::array();
};

// A list view's rows, each an object keyed by the column headers.
Json ListRowsOf(const controls::ListView& list);

}  // namespace mdg::cli
