// Pages 2 to 7 of TFormSetup: the enabling rules, the playing-time preview, the separator's
// limit, the label boxes' filters, and the page change with its help context.

#include <gtest/gtest.h>

#include "setup_form_fixture.h"

namespace dialogs {
namespace {

using forms::Control;

// DataN=2 opens with the second digit choice and fill 1. Leaving that digit choice disables the
// fill without clearing it, and returning enables it with the same choice.
TEST_F(SetupFormTest, TheFillCountsOnlyWithTwoFixedDigitsAndKeepsItsChoice) {
  store("[mac_Tunlex]\r\nDataN=2\r\n");
  TFormSetup& setup = open();
  setup.select_item(setup.RadioGroupN1, 0);
  EXPECT_FALSE(setup.RadioGroupN2.enabled());
  EXPECT_EQ(setup.RadioGroupN2.item_index(), 1);
  setup.select_item(setup.RadioGroupN1, 1);
  EXPECT_TRUE(setup.RadioGroupN2.enabled());
  EXPECT_EQ(setup.RadioGroupN2.item_index(), 1);
}

// Each case sets the minute form and then the separator on one open form. Form 0 pads the minutes
// to "04", form 1 to " 4" and form 2 leaves "4", while an empty separator simply joins minutes and
// seconds.
TEST_F(SetupFormTest, ThePreviewFollowsTheChoicesAndTheSeparator) {
  struct Case {
    const char* separator;
    int minutes;
    const char* preview;
  } const cases[] = {
      {"'", 0, "04'06"},
      {"'", 1, " 4'06"},
      {"'", 2, "4'06"},
      {"", 0, "0406"},
      {"", 1, " 406"},
      {"", 2, "406"},
      {"\x95\xaa", 0,
       "04\x95\xaa"
       "06"},  // 分
  };
  TFormSetup& setup = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preview);
    setup.select_item(setup.RadioGroupS2, c.minutes);
    setup.change_text(setup.LabeledEditS3, c.separator);
    EXPECT_EQ(setup.PanelS1.text(), c.preview);
  }
}

// DataS=2x/ opens with space-padded minutes and the separator x. Seconds only shows 246 and
// disables both controls, yet neither loses its value, so switching back shows " 4x06".
TEST_F(SetupFormTest, SecondsOnlyDisablesTheMinuteFormAndSeparatorButKeepsThem) {
  store("[mac_Tunlex]\r\nDataS=2x/\r\n");
  TFormSetup& setup = open();
  setup.select_item(setup.RadioGroupS1, 0);
  EXPECT_EQ(setup.PanelS1.text(), "246");
  EXPECT_FALSE(setup.RadioGroupS2.enabled());
  EXPECT_FALSE(setup.LabeledEditS3.enabled());
  EXPECT_EQ(setup.RadioGroupS2.item_index(), 1);
  EXPECT_EQ(setup.LabeledEditS3.text(), "x");
  setup.select_item(setup.RadioGroupS1, 1);
  EXPECT_EQ(setup.PanelS1.text(), " 4x06");
  EXPECT_TRUE(setup.RadioGroupS2.enabled());
  EXPECT_TRUE(setup.LabeledEditS3.enabled());
}

// Format 0 leaves the minute choice unselected, and switching to hours and minutes picks variable
// digits, the third choice.
TEST_F(SetupFormTest, ChoosingHoursMinutesAfterSecondsOnlyTakesVariableDigits) {
  store("[mac_Tunlex]\r\nDataS=0-/\r\n");
  TFormSetup& setup = open();
  EXPECT_EQ(setup.RadioGroupS2.item_index(), -1);
  setup.select_item(setup.RadioGroupS1, 1);
  EXPECT_EQ(setup.RadioGroupS2.item_index(), 2);
  EXPECT_EQ(setup.PanelS1.text(), "4-06");
}

// The limit counts bytes, and a two-byte character that does not fit whole is dropped rather than
// cut: after "x" only one byte remains, so the following character goes entirely.
TEST_F(SetupFormTest, TheSeparatorHoldsTwoBytesAndNeverHalfACharacter) {
  struct Case {
    const char* entered;
    const char* kept;
  } const cases[] = {
      {"abc", "ab"},
      {"\x82\xa0", "\x82\xa0"},      // あ
      {"\x82\xa0x", "\x82\xa0"},     // あx
      {"x\x82\xa0", "x"},            // xあ
      {"\xb1\xb2\xb3", "\xb1\xb2"},  // ｱｲｳ, one byte each
      {"/x", "x"},                   // pasted: the refused character goes
  };
  TFormSetup& setup = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entered);
    setup.change_text(setup.LabeledEditS3, c.entered);
    EXPECT_EQ(setup.LabeledEditS3.text(), c.kept);
    // The preview is "4", the kept text and "06", which shows that the form opened with
    // variable-digit minutes.
    EXPECT_EQ(setup.PanelS1.text(), std::string("4") + c.kept + "06");
  }
  setup.change_text(setup.LabeledEditS3, "a");
  // Typed one key at a time, "/" is refused, "b" fills the second byte and "c" finds no room.
  for (const char key : std::string("/bc")) setup.type_key(setup.LabeledEditS3, key);
  EXPECT_EQ(setup.LabeledEditS3.text(), "ab");
}

// The twenty-eight boxes are sixteen bitrate labels, the VBR box, four sampling labels, two
// CBR/VBR labels, four channel labels and the separator box.
TEST_F(SetupFormTest, EveryLabelBoxRefusesTheNineCharactersTypedOrPasted) {
  TFormSetup& setup = open();
  setup.click(setup.CheckBoxB_VBR);  // so that its box takes keys
  ASSERT_EQ(setup.CheckedBoxes.size(), 28u);
  for (Control* box : setup.CheckedBoxes) {
    SCOPED_TRACE(box->name());
    setup.change_text(*box, "");
    // Each of the nine characters is typed and refused, and only the trailing "a" arrives.
    for (const char key : std::string("\\/:*?\"<>|a")) setup.type_key(*box, key);
    EXPECT_EQ(box->text(), "a");
    setup.change_text(*box, sjis("a/表|"));
    // Pasting drops the two refused characters. The separator box then keeps only "a", since the
    // two-byte character after it would need three bytes in all.
    EXPECT_EQ(box->text(), box == &setup.LabeledEditS3 ? "a" : sjis("a表"));
  }
}

// The stored DataB ends with the label "VBR" and a 1 that checks the box. Unchecking disables the
// box and greys it but leaves "VBR" in it.
TEST_F(SetupFormTest, TheVbrBoxFollowsTheCheckBoxAndKeepsItsText) {
  store("[mac_Tunlex]\r\nDataB=/////////////////VBR/1\r\n");
  TFormSetup& setup = open();
  EXPECT_TRUE(setup.EditB_VBR.enabled());
  setup.click(setup.CheckBoxB_VBR);
  EXPECT_FALSE(setup.CheckBoxB_VBR.checked());
  EXPECT_FALSE(setup.EditB_VBR.enabled());
  EXPECT_EQ(setup.EditB_VBR.color(), Control::kButtonFaceColor);
  EXPECT_EQ(setup.EditB_VBR.text(), "VBR");
  setup.click(setup.CheckBoxB_VBR);
  EXPECT_TRUE(setup.EditB_VBR.enabled());
  EXPECT_EQ(setup.EditB_VBR.color(), Control::kWindowColor);
}

// Page 8 shows the stored choice; a click is a change, and OK stores the new one.
TEST_F(SetupFormTest, TheFullReadBoxShowsTheSettingAndOkStoresIt) {
  // Both a missing key and the value 2 show the box unchecked. The click flips the box, and OK
  // stores the flipped state as 1 or 0.
  struct Case {
    const char* stored;  // the key's line, or ""
    bool shown;
    const char* after_click_and_ok;
  } const cases[] = {
      {"", false, "FullRead=1"},
      {"FullRead=1\r\n", true, "FullRead=0"},
      {"FullRead=2\r\n", false, "FullRead=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store(std::string("[mac_Tunlex]\r\n") + c.stored);
    TFormSetup& setup = open();
    EXPECT_EQ(setup.CheckBoxFullRead.checked(), c.shown);
    // Reading the stored value does not count as a change, so OK stays disabled until the click.
    EXPECT_FALSE(setup.ButtonOk.enabled());
    setup.click(setup.CheckBoxFullRead);
    EXPECT_TRUE(setup.ButtonOk.enabled());
    press_ok();
    EXPECT_EQ(settings_.FullRead, !c.shown);
    EXPECT_NE(stored().find(std::string(c.after_click_and_ok) + "\r\n"), std::string::npos)
        << stored();
  }
}

// Whatever control asks for help, or none, the answer is the context of the page in front. Only
// request_help reaches the installed help function.
TEST_F(SetupFormTest, APageChangeEnablesOkAndHelpFollowsThePageInFront) {
  std::vector<int> contexts;
  forms::set_help_function([&](int context) { contexts.push_back(context); });
  TFormSetup& setup = open();
  EXPECT_EQ(setup.request_help(&setup.ButtonOk), 201);
  // Starting from page 7 makes every turn a real change, down to page 0 where the form opened.
  for (int page = 7; page >= 0; --page) {
    SCOPED_TRACE(page);
    turn_to(page);
    EXPECT_EQ(setup.help_context, 201 + page);
    EXPECT_TRUE(setup.ButtonOk.enabled());
  }
  turn_to(3);
  EXPECT_EQ(setup.request_help(&setup.LabeledEditB_128), 204);
  EXPECT_EQ(setup.request_help(&setup.PageControl), 204);
  EXPECT_EQ(setup.request_help(&setup.ButtonOk), 204);
  EXPECT_EQ(setup.request_help(nullptr), 204);
  // There is one entry for each request_help call; the page turns add none.
  EXPECT_EQ(contexts.size(), 5u);
}

}  // namespace
}  // namespace dialogs
