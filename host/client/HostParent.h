// The reference host's parent object: where the component's notifications
// ("ADD", "EDIT", "DELETE", "CANCEL", "SHUTDOWN", "SHUTDOWN2") arrive, and
// the window that owns the component's dialogs.
//
// The front end (admin window or command-line tool) sets the handler; until
// it does, each notification is printed on stdout as one line.
//
// Used on the user-interface thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/host/HostObjects.h"

namespace mdg::hostapp {

class HostParent : public host::IParent {
 public:
  using Handler = std::function<void(const std::string& type, Long id, const std::string& action,
                                     const std::string& text)>;

  HostParent() = default;
  explicit HostParent(host::WindowHandle hwnd) : hwnd_(hwnd) {}

  void SetCallBackHandler(Handler handler) { handler_ = std::move(handler); }
  void SetHwnd(host::WindowHandle hwnd) { hwnd_ = hwnd; }

  void CallBack(const std::string& type, Long id, const std::string& action,
                const std::string& text) override;
  host::WindowHandle hwnd() const override { return hwnd_; }

 private:
  Handler handler_;
  host::WindowHandle hwnd_ = 0;
};

}  // namespace mdg::hostapp
