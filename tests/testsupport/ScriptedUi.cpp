/*
 * Stands in for the operator: each request is written to the call list first and then answered
 * from what the test prepared. Message boxes draw on a queue of answers, modal shows run the
 * script stored under the form's name, and timers wait in a queue until the test fires them.
 * Misuse of a script is reported as a test failure without stopping the run, so the code under
 * test still gets a result.
 */
#include "testsupport/ScriptedUi.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/errors/Error.h"

namespace mdg::testing {
namespace {

// The order matters, since MsgBox takes the first entry as its default answer. The list must not
// be empty, which the final return ensures for a value outside the enumeration.
std::vector<ui::Answer> ButtonsOf(ui::Buttons buttons) {
  using ui::Answer;
  switch (buttons) {
    case ui::Buttons::kOKOnly:
      return {Answer::kOK};
    case ui::Buttons::kOKCancel:
      return {Answer::kOK, Answer::kCancel};
    case ui::Buttons::kAbortRetryIgnore:
      return {Answer::kAbort, Answer::kRetry, Answer::kIgnore};
    case ui::Buttons::kYesNoCancel:
      return {Answer::kYes, Answer::kNo, Answer::kCancel};
    case ui::Buttons::kYesNo:
      return {Answer::kYes, Answer::kNo};
    case ui::Buttons::kRetryCancel:
      return {Answer::kRetry, Answer::kCancel};
  }
  return {Answer::kOK};
}

}  // namespace

void ScriptedUi::SetModalScript(const std::string& form_name, Script script) {
  scripts_[form_name] = std::move(script);
}

bool ScriptedUi::FireTimer(Long id) {
  auto callback = timers_.Take(id);
  if (!callback) return false;
  callback();
  return true;
}

std::vector<std::string> ScriptedUi::CallsStartingWith(std::string_view prefix) const {
  std::vector<std::string> out;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
               [prefix](const std::string& c) { return c.starts_with(prefix); });
  return out;
}

ui::WindowHandle ScriptedUi::OwnerOf(const std::string& form_name) const {
  auto it = owners_.find(form_name);
  return it == owners_.end() ? 0 : it->second;
}

ui::Answer ScriptedUi::MsgBox(const std::string& text, ui::Buttons buttons, ui::Icon icon,
                              const std::string& title) {
  calls.push_back("MsgBox");
  const std::vector<ui::Answer> offered = ButtonsOf(buttons);
  ui::Answer answer = offered.front();
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
    if (std::find(offered.begin(), offered.end(), answer) == offered.end()) {
      // This marks the test as failed but does not leave the function, so the unsuitable answer is
      // still recorded and returned.
      ADD_FAILURE() << "the scripted answer " << static_cast<int>(answer)
                    << " is not a button of the message box \"" << text << "\"";
    }
  }
  message_boxes.push_back(MessageBoxCall{text, buttons, icon, title, answer});
  return answer;
}

void ScriptedUi::SetMousePointer(Integer pointer) {
  calls.push_back("SetMousePointer:" + std::to_string(pointer));
  pointer_ = pointer;
}

Long ScriptedUi::SetTimer(int milliseconds, std::function<void()> callback) {
  calls.push_back("SetTimer:" + std::to_string(milliseconds));
  return timers_.Add(milliseconds, std::move(callback));
}

bool ScriptedUi::KillTimer(Long id) {
  calls.push_back("KillTimer:" + std::to_string(id));
  return timers_.Kill(id);
}

void ScriptedUi::DoEvents(ui::EventFilter filter) {
  // Nothing is dispatched here, so pending timers stay pending.
  calls.push_back(filter == ui::EventFilter::kAll ? "DoEvents" : "DoEvents:ExcludeUserInput");
}

void ScriptedUi::ShowForm(ui::Form& form, bool modal, ui::WindowHandle owner) {
  calls.push_back("ShowForm:" + form.Name() + (modal ? ":modal" : ":modeless") +
                  ":owner=" + std::to_string(owner));
  // A modeless show returns at once. It needs no script and does not use up a failure set by
  // FailNextModalShows.
  if (!modal) {
    form.SetVisibleState(true, false);
    return;
  }
  // The raise comes after the call is recorded but before the form is marked visible, and no
  // script runs. With a count of 2, two modal shows raise and the third proceeds.
  if (failing_modal_shows_ > 0) {
    --failing_modal_shows_;
    Raise(err::kInvalidOwner);
  }
  form.SetVisibleState(true, true);
  auto it = scripts_.find(form.Name());
  if (it == scripts_.end()) {
    ADD_FAILURE() << "no script for the modal form " << form.Name();
  } else {
    const Script script = it->second;  // it may replace scripts meanwhile
    script(form);
    // A script may have unloaded the form, so the loaded state is tested before visibility. The
    // form object itself must still exist when the script returns.
    if (form.IsLoaded() && form.Visible()) {
      ADD_FAILURE() << "the script of " << form.Name() << " left the modal form shown";
    }
  }
  if (form.IsLoaded() && form.Visible()) form.SetVisibleState(false, false);
}

void ScriptedUi::HideForm(ui::Form& form) {
  calls.push_back("HideForm:" + form.Name());
  form.SetVisibleState(false, false);
}

void ScriptedUi::FormUnloaded(ui::Form& form) {
  calls.push_back("FormUnloaded:" + form.Name());
  form.SetVisibleState(false, false);
  // Unloading forgets the owner, so OwnerOf gives 0 again; HideForm keeps it.
  owners_.erase(form.Name());
}

ui::WindowHandle ScriptedUi::SetOwner(ui::Form& form, ui::WindowHandle owner) {
  calls.push_back("SetOwner:" + form.Name() + ":" + std::to_string(owner));
  // A form without an entry gets one holding 0. Since slot refers to the stored value, the old
  // owner must be copied before it is overwritten: setting 4242 on a new form returns 0, and the
  // next call returns 4242.
  ui::WindowHandle& slot = owners_[form.Name()];
  const ui::WindowHandle previous = slot;
  slot = owner;
  return previous;
}

bool ScriptedUi::AnotherInstanceRunning() {
  calls.push_back("AnotherInstanceRunning");
  return another_instance_running;
}

}  // namespace mdg::testing
