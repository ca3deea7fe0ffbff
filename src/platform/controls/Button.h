// A command button: caption, tool tip, and the Default and Cancel roles.
//
// The Default button is the one Enter presses, the Cancel button the one
// Escape presses; a front end maps the keys. At most one button of a
// container has each role: giving it to one takes it from the others.
//
// Used on the user-interface thread only.
#pragma once

#include <string>

#include "platform/controls/Control.h"

namespace mdg::controls {

class Button : public Control {
 public:
  explicit Button(std::string name) : Control(std::move(name)) {}

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Assign(caption_, std::move(caption), Property::kCaption); }
  const std::string& ToolTipText() const { return tool_tip_; }
  void SetToolTipText(std::string text) { Assign(tool_tip_, std::move(text), Property::kToolTip); }

  bool Default() const { return default_; }
  void SetDefault(bool on);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on);

 private:
  std::string caption_;
  std::string tool_tip_;
  bool default_ = false;
  bool cancel_ = false;
};

}  // namespace mdg::controls
