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

}  // namespace mdg
