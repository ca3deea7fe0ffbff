// Customisation controls that write what a dialog asks of them into one log,
// in order, so a test sees the calls of the localisation control and of the
// sizing handles interleaved:
//
//   CustomizationLog log;
//   dialog.SetCustomizationControls(std::make_shared<RecordingLocalizer>(log),
//                                   std::make_shared<RecordingStretch>(log));
//   ...
//   EXPECT_EQ(log.calls, (std::vector<std::string>{"Connection:set", "FormNumber:322", ...}));
#pragma once

#include <string>
#include <vector>

#include "dialogs/Customization.h"

namespace mdg::testing {

// Both recorders below keep only a reference to this log, so it has to outlive them and whatever
// shares ownership of them. A test may empty calls between steps and go on using the same
// recorders.
struct CustomizationLog {
  std::vector<std::string> calls;
};

class RecordingStretch : public IStretchHandle {
 public:
  explicit RecordingStretch(CustomizationLog& log) : log_(log) {}
  void SetContainer(controls::ControlContainer* c) override {
    // Only the presence of a container is logged, not its address, so the expected text is the
    // same on every run. The std::string around the first literal is needed because two plain
    // literals cannot be joined with +.
    log_.calls.push_back(std::string("Stretch.Container:") + (c ? "set" : "none"));
  }
  // std::to_string promotes the bool to int, so the entry ends in 1 or 0, not in true or false.
  void SetVisible(bool v) override { log_.calls.push_back("Stretch.Visible:" + std::to_string(v)); }
  void SetLeft(Long left) override { log_.calls.push_back("Stretch.Left:" + std::to_string(left)); }
  void SetDispatchMember5(Integer v) override {
    log_.calls.push_back("Stretch.Member5:" + std::to_string(v));
  }

 private:
  CustomizationLog& log_;
};

class RecordingLocalizer : public ILocalizer {
 public:
  explicit RecordingLocalizer(CustomizationLog& log) : log_(log) {}
  void SetConnection(db::Connection* c) override {
    log_.calls.push_back(std::string("Connection:") + (c ? "set" : "none"));
  }
  void SetFormNumber(Long n) override { log_.calls.push_back("FormNumber:" + std::to_string(n)); }
  void SetAppVersion(const std::string& v) override { log_.calls.push_back("AppVersion:" + v); }
  void ApplyCustomization() override { log_.calls.push_back("ApplyCustomization"); }
  void SetAllowCustomize(bool a) override {
    log_.calls.push_back("AllowCustomize:" + std::to_string(a));
  }
  // The handle passed in is left untouched here and in the two methods below, so selecting adds no
  // "Stretch." entries of its own.
  void SelectControl(controls::Control& c, IStretchHandle&) override {
    log_.calls.push_back("SelectControl:" + c.Name());
  }
  void SelectLabel(controls::Label& l, IStretchHandle&) override {
    log_.calls.push_back("SelectLabel:" + l.Caption());
  }
  // The label pointer comes by reference, but it is only read, so the caller's pointer stays as it
  // was. A null pointer is logged as "HandleMoved:none".
  void HandleMoved(controls::Label*& l, IStretchHandle&) override {
    log_.calls.push_back("HandleMoved:" + (l ? l->Caption() : std::string("none")));
  }
  void EndCustomization() override { log_.calls.push_back("EndCustomization"); }
  void ReleaseForm(ui::WindowHandle) override { log_.calls.push_back("ReleaseForm"); }

 private:
  CustomizationLog& log_;
};

}  // namespace mdg::testing
