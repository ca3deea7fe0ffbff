#include "services/ListMoving.h"

#include <string>
#include <vector>

#include "services/Context.h"
#include "services/ErrorReport.h"

namespace mdg {

namespace {

// Adds a row with the key and text of the source's row at position to the
// destination; the caller removes the source's row.
void AppendCopy(controls::ListView& source, int position, controls::ListView& destination) {
  const controls::ListItem& row = source.Item(position);
  std::string key = row.Key();
  std::string text = row.Text();
  destination.Add(std::move(key), std::move(text));
}

}  // namespace

void MoveItems(controls::ListView& source, controls::ListView& destination) {
  GuardVoid("MPublic:MoveItems", EditedMasterDoorGroupID(), [&] {
    if (source.SelectedItem() == nullptr) {
      source.SetFocus();
      return;
    }
    std::vector<int> selected;
    for (int i = 1; i <= source.Count(); ++i) {
      if (source.Item(i).Selected()) selected.push_back(i);
    }
    if (selected.empty()) return;
    // From the highest position down, so the lower positions stay valid.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
      AppendCopy(source, *it, destination);
      source.Remove(*it);
    }
    source.SetSelectedItem(nullptr);
  });
}

void MoveAllItems(controls::ListView& source, controls::ListView& destination) {
  GuardVoid("MPublic:MoveAllItems", EditedMasterDoorGroupID(), [&] {
    if (source.Count() == 0) return;
    for (int i = source.Count(); i >= 1; --i) {
      AppendCopy(source, i, destination);
      destination.SetSorted(true);
      source.Remove(i);
    }
    source.SetSelectedItem(nullptr);
  });
}

}  // namespace mdg
