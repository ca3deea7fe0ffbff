// The window that owns a modal dialog, and showing the dialog with it.
//
// A dialog's Parent may be the host's parent object, another dialog or a bare
// window handle; its handle is read when the dialog is shown, as the owner
// may have been given a window only meanwhile. Used on the user-interface
// thread only.
#pragma once

#include <functional>

#include "platform/host/HostObjects.h"
#include "platform/ui/Form.h"

namespace mdg {

class OwnerWindow {
 public:
  // REQUIRES: the parent outlives this owner, or the owner is cleared first.
  void Set(const host::IParent& parent);
  void Set(const ui::Form& parent);
  void SetHandle(ui::WindowHandle hwnd);
  void Clear() { hwnd_ = nullptr; }
  explicit operator bool() const { return static_cast<bool>(hwnd_); }
  // REQUIRES: set.
  ui::WindowHandle hwnd() const { return hwnd_(); }

 private:
  std::function<ui::WindowHandle()> hwnd_;
};

// Shows the dialog modally, owned by the owner's window. Owning is a
// courtesy: when the owner cannot own the dialog (error 371) it is shown
// without one, and any other failure to set the owner or to show is ignored.
void ShowModalOwnedBy(ui::Form& dialog, const OwnerWindow& owner);

}  // namespace mdg
