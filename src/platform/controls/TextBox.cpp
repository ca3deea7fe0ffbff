/*
 * Holds the text as UTF-8 and the selection as character counts, which are turned into byte
 * offsets only where the string is cut. Typing, backspace and SetSelText all end in
 * ReplaceSelection, which applies the length limit. State is updated before the notifications go
 * out, so a slot sees text and selection that agree.
 */
#include "platform/controls/TextBox.h"

#include <algorithm>

#include "platform/controls/ControlErrors.h"
#include "platform/controls/Utf8.h"

namespace mdg::controls {
namespace {

constexpr Long kBackspace = 8;

std::string_view FirstChars(std::string_view s, Long n) {
  return s.substr(0, utf8::ByteOffset(s, static_cast<std::size_t>(n)));
}

}  // namespace

Long TextBox::Length() const {
  return static_cast<Long>(CharLength(text_));
}

void TextBox::SetText(std::string_view text) {
  if (max_length_ > 0) text = FirstChars(text, max_length_);
  const bool selection_moves = sel_start_ != 0 || sel_length_ != 0;
  sel_start_ = 0;
  sel_length_ = 0;
  if (text_ != text) {
    text_ = std::string(text);
    Notify(Property::kText);
  }
  if (selection_moves) Notify(Property::kSelection);
}

void TextBox::SetSelStart(Long start) {
  if (start < 0) RaiseInvalidPropertyValue();
  start = std::min(start, Length());
  if (start == sel_start_ && sel_length_ == 0) return;
  sel_start_ = start;
  sel_length_ = 0;
  Notify(Property::kSelection);
}

void TextBox::SetSelLength(Long length) {
  if (length < 0) RaiseInvalidPropertyValue();
  // Relies on sel_start_ being at most Length(): with 5 characters and a start of 3, a length of 9
  // becomes 2.
  Assign(sel_length_, std::min(length, Length() - sel_start_), Property::kSelection);
}

std::string TextBox::SelText() const {
  const std::size_t b = utf8::ByteOffset(text_, static_cast<std::size_t>(sel_start_));
  const std::size_t e = b + FirstChars(std::string_view(text_).substr(b), sel_length_).size();
  return text_.substr(b, e - b);
}

void TextBox::SetSelText(std::string_view text) {
  ReplaceSelection(text);
}

void TextBox::SetMaxLength(Long length) {
  if (length < 0) RaiseInvalidPropertyValue();
  Assign(max_length_, length, Property::kMaxLength);
}

void TextBox::ReplaceSelection(std::string_view text) {
  if (max_length_ > 0) {
    // The selected characters make room for new ones: limit 10, length 9 and 3 selected leave 4.
    // The floor of 0 covers text already longer than a limit set later.
    const Long room = std::max<Long>(0, max_length_ - (Length() - sel_length_));
    text = FirstChars(text, room);
  }
  const std::size_t b = utf8::ByteOffset(text_, static_cast<std::size_t>(sel_start_));
  const std::size_t e = b + FirstChars(std::string_view(text_).substr(b), sel_length_).size();
  const std::string replaced = text_.substr(0, b) + std::string(text) + text_.substr(e);
  const Long inserted = static_cast<Long>(CharLength(text));
  const bool text_changes = replaced != text_;
  // Assigned only after the last read of text, which may be a view into text_ itself.
  text_ = replaced;
  const bool selection_moves = inserted != 0 || sel_length_ != 0;
  sel_start_ += inserted;
  sel_length_ = 0;
  if (text_changes) Notify(Property::kText);
  if (selection_moves) Notify(Property::kSelection);
}

void TextBox::Type(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Asked again for each character, because a key handler may have disabled or hidden the box.
    if (!AcceptsInput()) return;
    const Long key = KeyPress(static_cast<Long>(utf8::NextCodePoint(text, i)));
    if (key == 0 || locked_) continue;
    if (key == kBackspace) {
      // With nothing selected, backspace first selects the character before the caret: caret 3
      // becomes start 2, length 1. At the start of the text nothing is removed.
      if (sel_length_ == 0 && sel_start_ > 0) {
        SetSelStart(sel_start_ - 1);
        SetSelLength(1);
      }
      ReplaceSelection({});
    } else if (key >= 32) {
      std::string typed;
      utf8::Append(typed, static_cast<char32_t>(key));
      ReplaceSelection(typed);
    }
  }
}

}  // namespace mdg::controls
