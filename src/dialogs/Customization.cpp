/*
 * Gives a dialog one fixed sequence of calls to its two customisation controls, and do-nothing
 * objects that make those calls valid before a front end supplies real ones. A selection first
 * moves the handles into the container of the thing selected, then tells the localizer. A selected
 * label is also remembered, and a later drag passes it on. Ending the mode hides the handles,
 * redraws the form, informs the localizer and then clears the active flag.
 */
#include "dialogs/Customization.h"

namespace mdg {

namespace {

// The component's version. Raise it with each release that changes a
// dialog's controls: the localisation control keeps customisations apart by
// version.
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 0;

class NoLocalizer final : public ILocalizer {
 public:
  void SetConnection(db::Connection*) override {}
  void SetFormNumber(Long) override {}
  void SetAppVersion(const std::string&) override {}
  void ApplyCustomization() override {}
  void SetAllowCustomize(bool) override {}
  void SelectControl(controls::Control&, IStretchHandle&) override {}
  void SelectLabel(controls::Label&, IStretchHandle&) override {}
  void HandleMoved(controls::Label*&, IStretchHandle&) override {}
  void EndCustomization() override {}
  void ReleaseForm(ui::WindowHandle) override {}
};

class NoStretchHandle final : public IStretchHandle {
 public:
  void SetContainer(controls::ControlContainer*) override {}
  void SetVisible(bool) override {}
  void SetLeft(Long) override {}
  void SetDispatchMember5(Integer) override {}
};

}  // namespace

// With the constants above the result is "1.0.0".
std::string ComponentVersion() {
  return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
         std::to_string(kVersionRevision);
}

std::shared_ptr<ILocalizer> InertLocalizer() {
  return std::make_shared<NoLocalizer>();
}
std::shared_ptr<IStretchHandle> InertStretchHandle() {
  return std::make_shared<NoStretchHandle>();
}

CustomizationMode::CustomizationMode()
    : localizer_(InertLocalizer()), handles_(InertStretchHandle()) {}

// The arguments are replaced independently, so a null handles object can go with a real localizer.
// Neither member is left null, which Localizer() and Handles() rely on when they dereference.
void CustomizationMode::SetControls(std::shared_ptr<ILocalizer> localizer,
                                    std::shared_ptr<IStretchHandle> handles) {
  localizer_ = localizer ? std::move(localizer) : InertLocalizer();
  handles_ = handles ? std::move(handles) : InertStretchHandle();
}

void CustomizationMode::SelectControl(controls::Control& control) {
  handles_->SetContainer(control.Container());
  localizer_->SelectControl(control, *handles_);
}

void CustomizationMode::SelectLabel(controls::Label& label) {
  handles_->SetContainer(label.Container());
  // A plain pointer into the dialog's controls, not owned. The dialog has to call ForgetLabel or
  // Reset when those controls go.
  selected_label_ = &label;
  localizer_->SelectLabel(label, *handles_);
}

void CustomizationMode::Stretched() {
  // The pointer is passed by reference: if the localizer changes it, the next drag works on the
  // new label. It is null while no label has been selected.
  localizer_->HandleMoved(selected_label_, *handles_);
}

void CustomizationMode::End(ui::Form& form, const std::function<void()>& after_redraw) {
  // Far to the left of any window: out of sight until the next selection.
  constexpr Long kOutOfSight = -700000;
  handles_->SetVisible(false);
  handles_->SetLeft(kOutOfSight);
  form.Refresh();
  if (after_redraw) after_redraw();
  localizer_->EndCustomization();
  // Cleared last, so Active() still answers true while after_redraw and EndCustomization run.
  active_ = false;
}

}  // namespace mdg
