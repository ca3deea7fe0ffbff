#include "services/ErrorReport.h"

#include <stdexcept>

namespace mdg {

host::IHostClient& Host() {
  auto* client = State().NTConnection.get();
  if (client == nullptr) Raise(91, "Object variable or With block variable not set");
  return *client;
}

ui::Ui& TheUi() {
  if (State().Ui == nullptr) throw std::logic_error("no Ui service installed");
  return *State().Ui;
}

void ShowInfo(const std::string& text, const std::string& title) {
  TheUi().MsgBox(text, ui::Buttons::kOKOnly, ui::Icon::kInformation, title);
}

}  // namespace mdg
