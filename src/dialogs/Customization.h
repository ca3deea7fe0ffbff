// The two controls of a dialog's customisation mode, as the dialogs use them.
//
// When the host enables customisation, the maker's localisation control
// applies the texts and positions the site stored for a dialog and lets the
// operator change them at run time: a click on a control lays the sizing
// handles over it, and dragging them moves or sizes it. Both controls lie
// outside this component; a dialog talks to them only through these
// interfaces, and a front end supplies the real ones. Until it does, a
// dialog holds inert stand-ins that do nothing.
//
// The dialog hears the controls' events through ICustomizationEvents.
// Used on the user-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/controls/Control.h"
#include "platform/controls/ControlContainer.h"
#include "platform/controls/Label.h"
#include "platform/db/Connection.h"
#include "platform/ui/Form.h"
#include "platform/ui/Ui.h"

namespace mdg {

// The component's version as the localisation control files a dialog's
// customisation under: major "." minor "." revision.
std::string ComponentVersion();

// The sizing handles ("MhStretch1") laid over the control being customised.
class IStretchHandle {
 public:
  IStretchHandle() = default;
  virtual ~IStretchHandle() = default;
  IStretchHandle(const IStretchHandle&) = delete;
  IStretchHandle& operator=(const IStretchHandle&) = delete;

  // Moves the handles into the container of the control about to be selected.
  virtual void SetContainer(controls::ControlContainer* container) = 0;
  virtual void SetVisible(bool visible) = 0;
  // Twips; far negative moves the handles out of sight.
  virtual void SetLeft(Long left) = 0;
  // The member with dispatch number 5. Dialogs set it to 0 before they
  // select a label; its meaning is the control's own.
  virtual void SetDispatchMember5(Integer value) = 0;
};

// The maker's localisation control ("Localizer").
class ILocalizer {
 public:
  ILocalizer() = default;
  virtual ~ILocalizer() = default;
  ILocalizer(const ILocalizer&) = delete;
  ILocalizer& operator=(const ILocalizer&) = delete;

  virtual void SetConnection(db::Connection* connection) = 0;
  virtual void SetFormNumber(Long number) = 0;
  virtual void SetAppVersion(const std::string& version) = 0;
  virtual void ApplyCustomization() = 0;
  virtual void SetAllowCustomize(bool allow) = 0;
  virtual void SelectControl(controls::Control& control, IStretchHandle& handles) = 0;
  virtual void SelectLabel(controls::Label& label, IStretchHandle& handles) = 0;
  // The handles were dragged. The control may hand back another label to
  // customise from now on.
  virtual void HandleMoved(controls::Label*& label, IStretchHandle& handles) = 0;
  virtual void EndCustomization() = 0;
  // The dialog's window goes away.
  virtual void ReleaseForm(ui::WindowHandle hwnd) = 0;
};

// What a customisable dialog hears from the two controls.
class ICustomizationEvents {
 public:
  virtual ~ICustomizationEvents() = default;
  virtual void Localizer_CustomizeStart() = 0;
  virtual void Localizer_CustomizeEnd() = 0;
  virtual void MhStretch1_Stretched() = 0;
};

// Stand-ins that do nothing, for a dialog whose front end supplied none.
std::shared_ptr<ILocalizer> InertLocalizer();
std::shared_ptr<IStretchHandle> InertStretchHandle();

// A dialog's side of customisation mode: the two controls, whether the
// operator is customising now, and the label the sizing handles lie over
// (a drag of the handles resizes that label). Each dialog decides which
// clicks select what; this keeps the calls to the controls, and their
// order, the same in every dialog.
class CustomizationMode {
 public:
  CustomizationMode();

  // The real controls, from a front end; a null one leaves an inert stand-in.
  void SetControls(std::shared_ptr<ILocalizer> localizer, std::shared_ptr<IStretchHandle> handles);
  ILocalizer& Localizer() const { return *localizer_; }
  IStretchHandle& Handles() const { return *handles_; }

  bool Active() const { return active_; }
  // The localisation control started customisation mode.
  void Start() { active_ = true; }

  // Lays the handles over a control and hands it to the localisation control.
  void SelectControl(controls::Control& control);
  // The same for a label, which later drags of the handles then resize.
  void SelectLabel(controls::Label& label);
  // The handles were dragged.
  void Stretched();
  // The localisation control ended customisation mode: the handles go out of
  // sight and the form is redrawn. `after_redraw`, when given, runs before
  // the localisation control hears that the dialog is done.
  void End(ui::Form& form, const std::function<void()>& after_redraw = {});

  // The label's control went away with the dialog's controls.
  void ForgetLabel() { selected_label_ = nullptr; }
  // The dialog unloads: out of the mode, no label selected.
  void Reset() {
    active_ = false;
    selected_label_ = nullptr;
  }

 private:
  std::shared_ptr<ILocalizer> localizer_;
  std::shared_ptr<IStretchHandle> handles_;
  bool active_ = false;
  controls::Label* selected_label_ = nullptr;
};

}  // namespace mdg
