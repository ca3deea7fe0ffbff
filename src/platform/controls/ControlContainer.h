// What holds a dialog's controls: the list a front end mirrors, their
// z-order, the control with the focus and the first look at keys.
//
// A control joins with AddControl and leaves when it is destroyed (or with
// RemoveControl); the container does not own its controls. A new control
// comes in front of the ones already there. A derived container (a form)
// overrides PreviewKeyDown/PreviewKeyPress to see keys before the control
// with the focus does.
//
// Used on the user-interface thread only.
#pragma once

#include <string_view>
#include <vector>

#include "platform/controls/Control.h"
#include "platform/controls/Signal.h"
#include "platform/errors/Convert.h"

namespace mdg::controls {

class ControlContainer {
 public:
  ControlContainer() = default;
  // The controls still in it stay alive and belong to no container.
  virtual ~ControlContainer();
  ControlContainer(const ControlContainer&) = delete;
  ControlContainer& operator=(const ControlContainer&) = delete;

  // A control moves here from the container it was in, if any.
  void AddControl(Control& control);
  // Nothing happens when the control is not in this container.
  void RemoveControl(Control& control);

  // In the order they were added.
  const std::vector<Control*>& Controls() const { return controls_; }
  // nullptr when no control has that name.
  Control* FindControl(std::string_view name) const;
  // Front first.
  const std::vector<Control*>& ZOrderList() const { return z_order_; }
  // The control with the focus, or nullptr.
  Control* ActiveControl() const { return active_; }

  // Emitted after a control joined or left.
  Signal<>& ControlsChanged() { return controls_changed_; }

 protected:
  // Keys on their way to the control with the focus; a handler discards a
  // key by setting it to 0.
  virtual void PreviewKeyDown(Integer& /*key_code*/, Integer /*shift*/) {}
  virtual void PreviewKeyPress(Long& /*key_ascii*/) {}

 private:
  friend class Control;
  void SetActiveControl(Control* control);
  // Returns whether the order changed.
  bool Restack(Control& control, ZOrderPosition position);
  int ZPositionOf(const Control& control) const;

  std::vector<Control*> controls_;
  std::vector<Control*> z_order_;
  Control* active_ = nullptr;
  Signal<> controls_changed_;
};

}  // namespace mdg::controls
