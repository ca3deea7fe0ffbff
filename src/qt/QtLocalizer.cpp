/*
 * Ties a dialog's customisation mode to its window and to a store of control places. The
 * constructor registers the localizer with the QtUi, which passes it to the form's window, and the
 * destructor withdraws it. Selecting a control attaches the handles to it; after a drag, the
 * control's current place is saved under form number, version and control key, and
 * ApplyCustomization looks it up with the same three. The form number and version must therefore
 * be set before either step.
 */
#include "qt/QtLocalizer.h"

namespace mdg::qt {

void LayoutStore::Save(Long form_number, const std::string& version, const std::string& control,
                       const Place& place) {
  forms_[{form_number, version}][control] = place;
}

const LayoutStore::Places* LayoutStore::Find(Long form_number, const std::string& version) const {
  auto it = forms_.find({form_number, version});
  // Points into the map. Later saves leave it valid, since std::map does not move its elements.
  return it == forms_.end() ? nullptr : &it->second;
}

QtLocalizer::QtLocalizer(QtUi& ui, ui::Form& form, ICustomizationEvents& events,
                         std::shared_ptr<QtStretchHandles> handles, LayoutStore& store)
    : ui_(&ui), form_(&form), events_(&events), handles_(std::move(handles)), store_(&store) {
  ui.SetCustomizer(form, this);
}

QtLocalizer::~QtLocalizer() {
  // ui_ is a QPointer, so it reads null if the QtUi was destroyed first.
  if (ui_ != nullptr) ui_->SetCustomizer(*form_, nullptr);
}

std::string QtLocalizer::KeyOf(const controls::Control& control) const {
  // Counts same-named controls ahead of this one: three controls named "txt" get "txt#0", "txt#1"
  // and "txt#2". Stored places thus depend on the form's control order.
  int same_name_before = 0;
  for (const controls::Control* c : form_->Controls()) {
    if (c == &control) break;
    if (c->Name() == control.Name()) ++same_name_before;
  }
  return control.Name() + "#" + std::to_string(same_name_before);
}

void QtLocalizer::ApplyCustomization() {
  const LayoutStore::Places* places = store_->Find(form_number_, version_);
  if (places == nullptr) return;
  for (controls::Control* c : form_->Controls()) {
    auto it = places->find(KeyOf(*c));
    if (it == places->end()) continue;
    const LayoutStore::Place& p = it->second;
    c->Move(p.left, p.top, p.width, p.height);
  }
}

void QtLocalizer::Select(controls::Control& control, IStretchHandle& handles) {
  selected_ = &control;
  if (auto* qt_handles = dynamic_cast<QtStretchHandles*>(&handles)) qt_handles->Attach(control);
}

void QtLocalizer::SelectControl(controls::Control& control, IStretchHandle& handles) {
  Select(control, handles);
}

void QtLocalizer::SelectLabel(controls::Label& label, IStretchHandle& handles) {
  Select(label, handles);
}

void QtLocalizer::HandleMoved(controls::Label*& /*label*/, IStretchHandle& /*handles*/) {
  // The handles have moved the control's model already; what is stored is
  // the place it has now. The label being customised stays the same.
  if (selected_ == nullptr) return;
  store_->Save(form_number_, version_, KeyOf(*selected_),
               {selected_->Left(), selected_->Top(), selected_->Width(), selected_->Height()});
}

void QtLocalizer::EndCustomization() {
  customizing_ = false;
  selected_ = nullptr;
}

void QtLocalizer::ReleaseForm(ui::WindowHandle /*hwnd*/) {
  customizing_ = false;
  allow_ = false;
  selected_ = nullptr;
  // Lets go of the control as well, since the dialog shares ownership of the handles and they may
  // outlive this call.
  handles_->Release();
}

void QtLocalizer::SetCustomizing(bool on) {
  // Switching on needs permission, but switching off works even after permission was withdrawn.
  if (on == customizing_ || (on && !allow_)) return;
  customizing_ = on;
  if (on) {
    events_->Localizer_CustomizeStart();
  } else {
    // The dialog ends the mode with EndCustomization.
    events_->Localizer_CustomizeEnd();
  }
}

}  // namespace mdg::qt
