/*
 * Checks how a TextBox limits, selects and replaces UTF-8 text, and how keys pass through handlers
 * before they change it. Lengths and positions count characters, not bytes. A handler gets the key
 * by reference and discards it by setting it to 0; with KeyPreview on, the form's handlers take
 * part as well as the box's.
 */
#include "platform/controls/TextBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "testsupport/ErrorNumber.h"
#include "testsupport/ScriptedUi.h"

namespace mdg::controls {
namespace {

using testing::ErrorNumberOf;

TEST(TextBoxTest, MaxLengthCountsCharactersOfUtf8Text) {
  struct Case {
    const char* what;
    Long max_length;
    const char* start;  // text set by code
    const char* typed;
    const char* expected;
  } cases[] = {
      {"code is cut to the limit", 5, "Ärger und", "", "Ärger"},
      {"typing stops at the limit", 4, "", "日本語テキスト", "日本語テ"},
      {"no limit", 0, "Grüße", "!", "!Grüße"},
  };
  for (const Case& c : cases) {
    TextBox box("txtName");
    // The limit is set before the text so that SetText has one to cut to; 0 means no limit.
    box.SetMaxLength(c.max_length);
    box.SetText(c.start);
    // SetText leaves the insertion point at the start, which is why the typed ! ends up in front
    // of Grüße.
    box.Type(c.typed);
    EXPECT_EQ(box.Text(), c.expected) << c.what;
  }
  TextBox box("txtName");
  box.SetMaxLength(64);
  std::string accented;
  // One character more than the limit: 65 are typed and the last is dropped.
  for (int i = 0; i < 65; ++i) accented += "é";
  box.Type(accented);
  EXPECT_EQ(box.Length(), 64);
  EXPECT_EQ(box.Text().size(), 128u) << "64 two-byte characters, not 32";
}

TEST(TextBoxTest, SelectionCountsCharactersAndTypingReplacesIt) {
  TextBox box("txtName");
  box.SetText("Grüße");
  // Positions count from 0, so 2 is the ü, although it is not a single byte.
  box.SetSelStart(2);
  box.SetSelLength(2);
  EXPECT_EQ(box.SelText(), "üß");
  // The insertion point moves behind the new text, 2 + 2 = 4, and nothing stays selected.
  box.SetSelText("ss");
  EXPECT_EQ(box.Text(), "Grsse");
  EXPECT_EQ(box.SelStart(), 4);
  EXPECT_EQ(box.SelLength(), 0);

  // A start past the end goes to the end; a length past the end is cut.
  box.SetSelStart(99);
  EXPECT_EQ(box.SelStart(), 5);
  box.SetSelStart(3);
  // Five characters with the start at 3 leave room for two.
  box.SetSelLength(99);
  EXPECT_EQ(box.SelLength(), 2);
  EXPECT_EQ(ErrorNumberOf([&] { box.SetSelStart(-1); }), 380);
  EXPECT_EQ(ErrorNumberOf([&] { box.SetSelLength(-1); }), 380);

  // In a full box, typed characters replace the selection while room lasts.
  box.SetMaxLength(5);
  box.SetText("abcde");
  box.SetSelStart(1);
  box.SetSelLength(2);
  // X takes the place of the selected bc, giving aXde; Y fills the box to five characters, and Z
  // finds no room.
  box.Type("XYZ");
  EXPECT_EQ(box.Text(), "aXYde");
}

TEST(TextBoxTest, LockedOrDisabledBoxKeepsItsText) {
  TextBox box("txtName");
  box.SetText("abc");
  box.SetLocked(true);
  int keys = 0;
  box.OnKeyPress = [&](Long&) { ++keys; };
  box.Type("x");
  EXPECT_EQ(box.Text(), "abc");
  EXPECT_EQ(keys, 1) << "a locked box still sees its keys";
  box.SetLocked(false);
  // Disabled is stricter than locked: the key does not even reach the handler, so the count stays
  // at 1.
  box.SetEnabled(false);
  box.Type("x");
  EXPECT_EQ(box.Text(), "abc");
  EXPECT_EQ(keys, 1);
}

// A form that sees keys first, as a dialog with KeyPreview on does.
class KeyForm : public ui::Form {
 public:
  explicit KeyForm(ui::Ui& ui) : Form("FKeys", ui) {
    // Members are constructed before the constructor's body runs, so the box exists by now
    // although it is declared further down.
    AddControl(txtName);
    // The box discards % and the form discards the comma, so the typed text shows which of the two
    // filters worked.
    txtName.OnKeyPress = [](Long& key) {
      if (key == '%') key = 0;
    };
    txtName.OnKeyDown = [this](Integer& key, Integer) {
      seen.push_back("txt:" + std::to_string(key));
    };
  }
  TextBox txtName{"txtName"};
  std::vector<std::string> seen;

 protected:
  void Form_KeyPress(Long& key) override {
    if (key == ',') key = 0;
  }
  void Form_KeyDown(Integer& key, Integer) override {
    // Recorded before the key is set to 0, so a discarded key is listed with its own number.
    seen.push_back("form:" + std::to_string(key));
    if (key == 27) key = 0;
  }
};

TEST(TextBoxTest, FormWithKeyPreviewAndTheBoxDiscardKeysBeforeTheyAreTyped) {
  testing::ScriptedUi ui;
  KeyForm form(ui);
  form.KeyPreview = true;
  form.txtName.SetFocus();
  // The form removes the comma and the box removes the %, which leaves abc.
  form.txtName.Type("a,b%c");
  EXPECT_EQ(form.txtName.Text(), "abc");

  // The form sees Escape first and discards it; F1 goes on to the box.
  EXPECT_EQ(form.KeyDown(27), 0);
  EXPECT_EQ(form.KeyDown(112), 112);
  EXPECT_EQ(form.seen, (std::vector<std::string>{"form:27", "form:112", "txt:112"}));

  form.KeyPreview = false;
  form.seen.clear();
  form.txtName.Type(",");
  EXPECT_EQ(form.txtName.Text(), "abc,") << "without KeyPreview the form filters nothing";
  // The form's handler is now passed over, so Escape, which it discarded above, reaches the box.
  form.KeyDown(27);
  EXPECT_EQ(form.seen, (std::vector<std::string>{"txt:27"}));
}

}  // namespace
}  // namespace mdg::controls
