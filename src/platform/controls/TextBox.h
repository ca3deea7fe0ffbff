// A single-line text box: its text (UTF-8), the selection, the maximum
// length, and whether the operator may edit it.
//
// Positions and lengths count characters, never bytes: SelStart 3 is after
// the third character, and MaxLength 64 admits 64 characters of any script.
// MaxLength 0 means no limit. Text assigned by code that is longer than
// MaxLength is cut to MaxLength characters, as the platform's text box does;
// typed text stops at the limit.
//
// Type() is what the operator's typing does: each character is a key press
// that the form (with KeyPreview) and the box's OnKeyPress see first and may
// discard by setting it to 0; what is left replaces the selection.
//
// Used on the user-interface thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/controls/Control.h"

namespace mdg::controls {

class TextBox : public Control {
 public:
  explicit TextBox(std::string name) : Control(std::move(name)) {}

  const std::string& Text() const { return text_; }
  // Puts the caret at the start with nothing selected.
  void SetText(std::string_view text);

  // Characters before the selection; a start past the end goes to the end,
  // a negative one raises error 380. Setting it empties the selection.
  Long SelStart() const { return sel_start_; }
  void SetSelStart(Long start);
  // Characters selected; cut to what follows SelStart. Negative: error 380.
  Long SelLength() const { return sel_length_; }
  void SetSelLength(Long length);
  // The selected text; setting it replaces the selection (within MaxLength)
  // and leaves the caret after the new text.
  std::string SelText() const;
  void SetSelText(std::string_view text);

  // 0: no limit. Negative: error 380.
  Long MaxLength() const { return max_length_; }
  void SetMaxLength(Long length);

  // A locked box shows its text but the operator cannot change it.
  bool Locked() const { return locked_; }
  void SetLocked(bool locked) { Assign(locked_, locked, Property::kLocked); }

  // The operator types text (UTF-8) into the box. Nothing happens when the
  // box is disabled or hidden; keys still reach the handlers when it is
  // locked, but the text does not change.
  void Type(std::string_view text);

  // Characters in the text.
  Long Length() const;

 private:
  // Replaces the selection with as much of text as MaxLength allows.
  void ReplaceSelection(std::string_view text);
  std::string text_;
  Long sel_start_ = 0;
  Long sel_length_ = 0;
  Long max_length_ = 0;
  bool locked_ = false;
};

}  // namespace mdg::controls
