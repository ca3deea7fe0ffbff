// A tab strip: tabs with a caption and a visibility, and the current tab.
//
// Tabs are numbered from 0, in the order they were added. The first tab
// added becomes the current one. An index outside 0..TabCount()-1 raises
// error 380.
//
// Used on the user-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/Control.h"

namespace mdg::controls {

class TabStrip : public Control {
 public:
  explicit TabStrip(std::string name) : Control(std::move(name)) {}

  // Returns the new tab's index.
  int AddTab(std::string caption);
  int TabCount() const { return static_cast<int>(tabs_.size()); }

  const std::string& TabCaption(int index) const;
  void SetTabCaption(int index, std::string caption);
  bool TabVisible(int index) const;
  void SetTabVisible(int index, bool visible);

  // The current tab, or -1 while there is none.
  int SelectedIndex() const { return selected_; }
  void SetSelectedIndex(int index);

  // The operator clicks a visible tab: it becomes current, then Click runs.
  bool ClickTab(int index);

 private:
  struct Tab {
    std::string caption;
    bool visible = true;
  };
  Tab& At(int index);
  const Tab& At(int index) const;

  std::vector<Tab> tabs_;
  int selected_ = -1;
};

}  // namespace mdg::controls
