// The progress dialog: a bar and one line of text while a master door group
// is saved.
//
// ShowBar loads and shows it (not modal) over the given owner window, with
// the bar at 0 of MaxValue, and registers it as the component state's
// progress display, which the engine moves during the save. Reaching or
// passing Max sets the bar exactly full and hides the dialog, so a full bar
// is never left on screen; the comparison is made in single precision, as
// the bar keeps its values. RemoveBar unloads it and gives the owner back.
//
// The members handle no errors of their own: an error reaches the caller.
// One instance per process (see Forms.h). Used on the user-interface thread
// only.
#pragma once

#include <memory>
#include <string>

#include "platform/controls/Label.h"
#include "platform/controls/ProgressBar.h"
#include "platform/ui/Form.h"
#include "services/Progress.h"

namespace mdg {

class FProgress final : public ui::Form, public IProgressSink {
 public:
  explicit FProgress(ui::Ui& ui);
  ~FProgress() override;

  void ShowBar(ui::WindowHandle hWndParent, Long MaxValue);
  // On an unloaded dialog this loads it without showing it.
  void SetText(const std::string& newString) override;
  void IncrementBar(Long increment) override;
  void SetValue(Long newvalue);
  // The bar's value as a Long (half to even).
  Long Value();
  void RemoveBar();

  // --- Controls (touching one loads the dialog) ---
  controls::Label& lblSaving() { return C().lblSaving; }
  controls::ProgressBar& ProgressBar1() { return C().ProgressBar1; }

 protected:
  void CreateControls() override;
  void DestroyControls() override;
  void Form_Load() override;
  void Form_Unload() override;

 private:
  struct ControlSet {
    controls::Label lblSaving{"lblSaving"};
    controls::ProgressBar ProgressBar1{"ProgressBar1"};
  };
  ControlSet& C();
  // Sets the bar to value, or to Max (and hides the dialog) when value
  // reaches or passes it.
  void MoveBarTo(Single value);

  ui::WindowHandle m_hWndParent = 0;
  ui::WindowHandle m_OldOwner = 0;
  std::unique_ptr<ControlSet> controls_;
};

}  // namespace mdg
