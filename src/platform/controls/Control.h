// Base of the control models: what every control of a dialog has.
//
// A control is a plain C++ model of one window control: its name, whether it
// is enabled and visible, its place in twips, its place in the z-order of its
// container and whether it has the focus. A dialog owns its controls and sets
// their handlers (OnClick, ...); a front end mirrors the model into a widget,
// redraws on Changed(), and turns what the operator does into the input
// calls below (Click, KeyDown, ...), which run the handlers.
//
// Setters notify only when the value really changes, so a view that writes
// back what the operator did does not loop.
//
// Used on the user-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/controls/Signal.h"
#include "platform/errors/Convert.h"

namespace mdg::controls {

class ControlContainer;

// What changed on a control.
enum class Property {
  kCaption,
  kText,
  kValue,
  kEnabled,
  kVisible,
  kGeometry,
  kZOrder,
  kFocus,
  kSelection,  // a text box's selection, a list's current row or a tab strip's tab
  kLocked,
  kMaxLength,
  kToolTip,
  kDefault,
  kCancel,
  kColumns,
  kSort,
  kMultiSelect,
  kTabs,
  kRange,
};

enum class ZOrderPosition { kBringToFront = 0, kSendToBack = 1 };

class Control {
 public:
  explicit Control(std::string name) : name_(std::move(name)) {}
  // Leaves its container.
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  ControlContainer* Container() const { return container_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { Assign(enabled_, enabled, Property::kEnabled); }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { Assign(visible_, visible, Property::kVisible); }

  // Geometry in twips.
  Long Left() const { return left_; }
  Long Top() const { return top_; }
  Long Width() const { return width_; }
  Long Height() const { return height_; }
  void SetLeft(Long v) { Assign(left_, v, Property::kGeometry); }
  void SetTop(Long v) { Assign(top_, v, Property::kGeometry); }
  void SetWidth(Long v) { Assign(width_, v, Property::kGeometry); }
  void SetHeight(Long v) { Assign(height_, v, Property::kGeometry); }
  void Move(Long left, Long top, Long width, Long height);

  // Brings the control in front of its siblings, or sends it behind them.
  void ZOrder(ZOrderPosition position = ZOrderPosition::kBringToFront);
  // 0 in front of every sibling, 1 behind the first, ...; 0 without a container.
  int ZPosition() const;

  // Gives the control the input focus, taking it from the sibling that had it.
  void SetFocus();
  bool HasFocus() const;

  // --- Handlers the dialog sets ---
  std::function<void()> OnClick;
  // A handler discards a key by setting it to 0.
  std::function<void(Integer& key_code, Integer shift)> OnKeyDown;
  std::function<void(Long& key_ascii)> OnKeyPress;
  std::function<void(Integer button, Integer shift, Long x, Long y)> OnMouseDown;

  // --- What the operator does (called by a front end or a test) ---
  // A click on the control; nothing happens when it is disabled or hidden.
  // Returns whether the click reached the control.
  virtual bool Click();
  // A key while the control has the focus: the container sees it first when
  // it previews keys. Returns the key left after the handlers (0: discarded).
  Integer KeyDown(Integer key_code, Integer shift = 0);
  Long KeyPress(Long key_ascii);
  bool MouseDown(Integer button, Integer shift, Long x, Long y);

  Signal<Property>& Changed() { return changed_; }

 protected:
  // Runs an event handler. A handler may unload the control's form, which
  // destroys the control and its handlers, so it runs from a copy; returns
  // false when the control did not survive it (nothing of it may be touched
  // after that).
  template <class Handler, class... Args>
  bool Fire(const Handler& handler, Args&&... args) {
    if (!handler) return true;
    const std::weak_ptr<const int> life = life_;
    Handler copy = handler;
    copy(std::forward<Args>(args)...);
    return !life.expired();
  }
  // Expires when the control is destroyed.
  std::weak_ptr<const int> Life() const { return life_; }

  void Notify(Property what) { changed_.Emit(what); }
  // Stores the value and notifies when it differs from the old one.
  template <class T>
  void Assign(T& field, T value, Property what) {
    if (field == value) return;
    field = std::move(value);
    Notify(what);
  }
  // Enabled and visible: the operator can reach it.
  bool AcceptsInput() const { return enabled_ && visible_; }

 private:
  friend class ControlContainer;

  std::string name_;
  ControlContainer* container_ = nullptr;
  bool enabled_ = true;
  bool visible_ = true;
  bool focused_ = false;  // without a container
  Long left_ = 0;
  Long top_ = 0;
  Long width_ = 0;
  Long height_ = 0;
  Signal<Property> changed_;
  // Expires when the control is destroyed; see Fire.
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace mdg::controls
