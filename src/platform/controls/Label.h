// A label: a caption the operator reads (and, in a dialog's customisation
// mode, clicks).
//
// Used on the user-interface thread only.
#pragma once

#include <string>

#include "platform/controls/Control.h"

namespace mdg::controls {

class Label : public Control {
 public:
  explicit Label(std::string name) : Control(std::move(name)) {}

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Assign(caption_, std::move(caption), Property::kCaption); }

 private:
  std::string caption_;
};

}  // namespace mdg::controls
