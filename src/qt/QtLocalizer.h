// The localisation control of the dialogs' customisation mode, on Qt.
//
// When the host allows customisation, a dialog hands the control its
// connection, form number and version and asks it to apply what was stored
// for that form; then the operator may switch customisation mode on and off
// from the window's context menu. In the mode, a click on a control lays the
// sizing handles over it (the dialog calls SelectControl/SelectLabel), and
// when the handles were dragged (HandleMoved) the control's new place is
// stored for the form: ApplyCustomization puts it there again the next time
// the dialog loads.
//
// The places are kept in a LayoutStore for the life of the process, by
// form number, version and control (a control array's members by their
// order in the form).
//
// Used on the user-interface thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "dialogs/Customization.h"
#include "platform/ui/Form.h"
#include "qt/FormWindow.h"
#include "qt/QtStretchHandles.h"
#include "qt/QtUi.h"

namespace mdg::qt {

class LayoutStore {
 public:
  struct Place {
    Long left = 0;
    Long top = 0;
    Long width = 0;
    Long height = 0;
  };
  using Places = std::map<std::string, Place>;  // by control

  void Save(Long form_number, const std::string& version, const std::string& control,
            const Place& place);
  // nullptr when nothing is stored for the form.
  const Places* Find(Long form_number, const std::string& version) const;

 private:
  std::map<std::pair<Long, std::string>, Places> forms_;
};

class QtLocalizer : public ILocalizer, public FormCustomizer {
 public:
  // Offers the form's customisation mode on its window. REQUIRES: form and
  // events outlive the localizer (the dialog owns it), and so does store.
  QtLocalizer(QtUi& ui, ui::Form& form, ICustomizationEvents& events,
              std::shared_ptr<QtStretchHandles> handles, LayoutStore& store);
  ~QtLocalizer() override;

  // ILocalizer
  void SetConnection(db::Connection* connection) override { connection_ = connection; }
  void SetFormNumber(Long number) override { form_number_ = number; }
  void SetAppVersion(const std::string& version) override { version_ = version; }
  void ApplyCustomization() override;
  void SetAllowCustomize(bool allow) override { allow_ = allow; }
  void SelectControl(controls::Control& control, IStretchHandle& handles) override;
  void SelectLabel(controls::Label& label, IStretchHandle& handles) override;
  void HandleMoved(controls::Label*& label, IStretchHandle& handles) override;
  void EndCustomization() override;
  void ReleaseForm(ui::WindowHandle hwnd) override;

  // FormCustomizer
  bool CanCustomize() const override { return allow_; }
  bool Customizing() const override { return customizing_; }
  // Raises CustomizeStart or CustomizeEnd on the dialog.
  void SetCustomizing(bool on) override;

  db::Connection* Connection() const { return connection_; }
  controls::Control* Selected() const { return selected_; }

 private:
  // The control's name, with its place among the form's controls of that
  // name (a control array's members share one).
  std::string KeyOf(const controls::Control& control) const;
  void Select(controls::Control& control, IStretchHandle& handles);

  QPointer<QtUi> ui_;
  ui::Form* form_;
  ICustomizationEvents* events_;
  std::shared_ptr<QtStretchHandles> handles_;
  LayoutStore* store_;
  db::Connection* connection_ = nullptr;
  Long form_number_ = 0;
  std::string version_;
  bool allow_ = false;
  bool customizing_ = false;
  controls::Control* selected_ = nullptr;
};

// Gives a dialog the Qt localisation control and sizing handles. Dialog is
// a form that hears the customisation events and takes the two controls
// with SetCustomizationControls.
template <class Dialog>
void EquipForCustomization(Dialog& dialog, QtUi& ui, LayoutStore& store) {
  auto handles = std::make_shared<QtStretchHandles>(ui, dialog);
  auto localizer = std::make_shared<QtLocalizer>(ui, dialog, dialog, handles, store);
  dialog.SetCustomizationControls(std::move(localizer), std::move(handles));
}

}  // namespace mdg::qt
