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

// The rows travel last first, as one at a time would take them, and the
// destination is sorted once: a stable sort of the appended rows gives the
// order that placing each after the rows of equal text gives, without the
// cost growing with the square of the list.
void MoveAllItems(controls::ListView& source, controls::ListView& destination) {
  GuardVoid("MPublic:MoveAllItems", EditedMasterDoorGroupID(), [&] {
    const int count = source.Count();
    if (count == 0) return;
    std::vector<std::pair<std::string, std::string>> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = count; i >= 1; --i) {
      const controls::ListItem& row = source.Item(i);
      rows.emplace_back(row.Key(), row.Text());
    }
    const int moved = destination.AppendUnsorted(rows);
    if (moved > 0) destination.SetSorted(true);
    for (int i = count; i > count - moved; --i) source.Remove(i);
    // A row whose key the destination has already stays where it is, and
    // is refused as adding it alone refuses it.
    if (moved < count) AppendCopy(source, count - moved, destination);
    source.SetSelectedItem(nullptr);
  });
}

}  // namespace mdg
