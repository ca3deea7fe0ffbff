// The sizing handles of the dialogs' customisation mode, on Qt.
//
// The localisation control lays the handles over the control the operator
// clicked (Attach). They are drawn around it as a frame with eight squares
// on the form's window: dragging a square sizes the control, dragging the
// frame moves it. When the operator lets go, the control's model takes the
// new place (in twips, so the window and any later load show it there) and
// the dialog hears Stretched, as from the original handles.
//
// SetVisible and SetLeft are the dialog's own calls: hiding the handles, or
// parking them far to the left, takes them off the window until the next
// Attach.
//
// Used on the user-interface thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "dialogs/Customization.h"
#include "platform/controls/Signal.h"

namespace mdg::qt {

class QtUi;

class QtStretchHandles : public IStretchHandle {
 public:
  // REQUIRES: events outlives the handles (the dialog owns them).
  QtStretchHandles(QtUi& ui, ICustomizationEvents& events);
  ~QtStretchHandles() override;

  // IStretchHandle
  void SetContainer(controls::ControlContainer* container) override;
  void SetVisible(bool visible) override;
  void SetLeft(Long left) override;
  void SetDispatchMember5(Integer value) override { member5_ = value; }

  // Lays the handles over the control and shows them.
  void Attach(controls::Control& control);
  // Takes the handles off their control (the form goes away).
  void Release();
  controls::Control* Attached() const { return control_; }
  bool Visible() const { return visible_; }
  // On the window: attached, visible and not parked out of sight.
  bool Shown() const;
  // The handles were dragged to this place of the control, in twips: the
  // control moves there and the dialog hears Stretched.
  void Stretch(Long left, Long top, Long width, Long height);

 private:
  class Frame;
  void Place();
  QWidget* WindowOfContainer() const;

  QPointer<QtUi> ui_;
  ICustomizationEvents* events_;
  controls::ControlContainer* container_ = nullptr;
  controls::Control* control_ = nullptr;
  controls::Subscription control_changed_;
  controls::Subscription container_changed_;
  bool visible_ = false;
  // Where the dialog put the handles' left edge, until they are attached again.
  std::optional<Long> left_;
  Integer member5_ = 0;
  QPointer<Frame> frame_;
};

}  // namespace mdg::qt
