/*
 * Tests the parameter dialog TFormParam against an in-memory settings file. The form reads the
 * stored "Kind" choice when it is constructed, so each test stores the file before create. A click
 * only moves the choice, the sample text and the group box's tag. OK puts the sample in hint and
 * writes Kind back into section mac_Tunlex, leaving the rest of the file byte for byte. Cancel
 * writes nothing. A failed read or write goes to the error box, and the dialog still ends with OK.
 */
#include "dialogs/param_form.h"

#include <gtest/gtest.h>

#include "fileio/memory_file_system.h"
#include "forms/form.h"
#include "settings/mp3_settings.h"

namespace dialogs {
namespace {

constexpr const char* kIni = "C:\\host\\host.ini";

class ParamFormTest : public ::testing::Test {
 protected:
  // Error boxes are captured into errors_, so tests can compare their exact Shift-JIS text instead
  // of showing one.
  void SetUp() override {
    forms::set_error_box([this](const std::string& message) { errors_.push_back(message); });
  }
  // Reset so that no later test calls a handler that captures this destroyed fixture.
  void TearDown() override { forms::set_error_box(nullptr); }

  void store(const std::string& contents) { files_.add(kIni, contents); }

  std::unique_ptr<TFormParam> create(const char* macro_char = "m") {
    return std::make_unique<TFormParam>(
        ParamDialogInput{macro_char, "Caption", kIni, "mac_Tunlex", &files_});
  }

  // Fails the test if more than one radio button is checked; returns null when none is.
  const forms::Control* checked_button(const TFormParam& form) {
    const forms::Control* checked = nullptr;
    for (const forms::Control* button : form.RadioButtons) {
      if (button->checked()) {
        EXPECT_EQ(checked, nullptr) << "two buttons checked";
        checked = button;
      }
    }
    return checked;
  }

  fileio::MemoryFileSystem files_;
  std::vector<std::string> errors_;
};

// Choices index kMacroLetters "PTANYGSBFVC" from 0: Kind=7 selects B and Kind=10 selects C. A
// value out of 0..10, negative or not a number falls back to P. "kind=$5" shows that the key
// matches in either case and that $5 reads as 5, giving G.
TEST_F(ParamFormTest, OpensOnTheStoredChoice) {
  struct Case {
    const char* kind_line;  // nullptr: no "Kind" key
    const char* button;
    const char* sample;
  } const cases[] = {
      {nullptr, "RadioButtonP", "/m<P>"},      {"Kind=7", "RadioButtonB", "/m<B>"},
      {"Kind=10", "RadioButtonC", "/m<C>"},    {"Kind=11", "RadioButtonP", "/m<P>"},
      {"Kind=255", "RadioButtonP", "/m<P>"},   {"Kind=-1", "RadioButtonP", "/m<P>"},
      {"Kind=seven", "RadioButtonP", "/m<P>"}, {"kind=$5", "RadioButtonG", "/m<G>"},
  };
  for (const Case& c : cases) {
    store(std::string("[mac_Tunlex]\r\n") + (c.kind_line ? c.kind_line : "") + "\r\n");
    const auto form = create();
    SCOPED_TRACE(c.kind_line ? c.kind_line : "no Kind");
    ASSERT_NE(checked_button(*form), nullptr);
    EXPECT_EQ(checked_button(*form)->name(), c.button);
    EXPECT_EQ(form->PanelMacroSample.text(), c.sample);
    // The group box's tag mirrors the checked button's tag, that is, the choice number.
    EXPECT_EQ(form->GroupBox.tag, checked_button(*form)->tag);
  }
}

TEST_F(ParamFormTest, CaptionsCarryTheMacroCharacter) {
  const auto form = create("x");
  EXPECT_EQ(form->caption(), "Caption");
  // "/x<MP3ファイル情報>"
  EXPECT_EQ(form->GroupBox.text(), "/x<MP3\x83\x74\x83\x40\x83\x43\x83\x8B\x8F\xEE\x95\xF1>");
}

// Button tags equal their choice number, and each name ends in that choice's macro letter: choice
// 7 is RadioButtonB.
TEST_F(ParamFormTest, ButtonsAreInChoiceOrderWithTheirExactCaptions) {
  const auto form = create();
  for (int choice = 0; choice < 11; ++choice) {
    EXPECT_EQ(form->RadioButtons[choice]->tag, choice);
    EXPECT_EQ(form->RadioButtons[choice]->name(),
              std::string("RadioButton") + settings::kMacroLetters[choice]);
  }
  // The captions mix half-width and full-width forms; their bytes are what the user sees.
  EXPECT_EQ(form->RadioButtonN.text(), "\x83\x67\x83\x89\x83\x62\x83\x4e\x87\x82   <N>");
  EXPECT_EQ(form->RadioButtonF.text(), "\xbb\xdd\x83\x76\xd8\xdd\x83\x4f\xda\xb0\xc4 <F>");
  EXPECT_EQ(form->RadioButtonC.text(), "\x83\x60\x83\x83\x83\x6c\x83\x8b\x83\x82\xb0\x83\x68  <C>");
  EXPECT_EQ(form->RadioButtonV.text(), "CBR/VBR    <V>");
}

TEST_F(ParamFormTest, AClickChangesOnlyTheSampleAndTheChoice) {
  store("[mac_Tunlex]\r\nKind=1\r\n");
  const auto form = create();
  // G is choice 5, which is why the tag below becomes 5.
  form->click(form->RadioButtonG);
  EXPECT_EQ(form->GroupBox.tag, 5);
  EXPECT_EQ(form->PanelMacroSample.text(), "/m<G>");
  EXPECT_TRUE(form->RadioButtonG.checked());
  EXPECT_FALSE(form->RadioButtonT.checked());
  // The file is untouched and hint stays empty until OK.
  EXPECT_EQ(*files_.contents(kIni), "[mac_Tunlex]\r\nKind=1\r\n");
  EXPECT_EQ(form->hint(), "");
}

TEST_F(ParamFormTest, OkLeavesTheMacroTextAndStoresTheChoiceKeepingTheRestOfTheFile) {
  const std::string before =
      "; the host's own settings\r\n[Host]\r\nWindow=1\r\n\r\n[mac_Tunlex]\r\nDefault=1\r\n"
      "Default0=2\r\nKind=1\r\n[Other]\r\nKind=9\r\n";
  store(before);
  const auto form = create();
  form->click(form->RadioButtonG);
  form->click(form->ButtonOk);
  EXPECT_EQ(form->modal_result, forms::kModalOk);
  EXPECT_EQ(form->hint(), "/m<G>");
  std::string after = before;
  // find hits the Kind=1 line in mac_Tunlex. The one in Other reads Kind=9 and must stay as it is.
  after.replace(after.find("Kind=1"), 6, "Kind=5");
  EXPECT_EQ(*files_.contents(kIni), after);
  EXPECT_TRUE(errors_.empty());

  // A fresh form reads the saved choice back.
  const auto next = create();
  EXPECT_TRUE(next->RadioButtonG.checked());
}

// With no file present, OK creates one that holds only the section and the shown choice, P as 0.
TEST_F(ParamFormTest, OkWithoutAClickStoresTheShownChoiceInANewFile) {
  const auto form = create();
  form->click(form->ButtonOk);
  EXPECT_EQ(form->hint(), "/m<P>");
  EXPECT_EQ(*files_.contents(kIni), "[mac_Tunlex]\r\nKind=0\r\n");
}

TEST_F(ParamFormTest, CancelWritesNothing) {
  store("[mac_Tunlex]\r\nKind=3\r\n");
  const auto form = create();
  form->click(form->RadioButtonG);
  form->click(form->ButtonCancel);
  EXPECT_EQ(form->modal_result, forms::kModalCancel);
  EXPECT_EQ(*files_.contents(kIni), "[mac_Tunlex]\r\nKind=3\r\n");
}

// Kind=3 is N, so the hint follows the stored choice even though saving it fails.
TEST_F(ParamFormTest, AFailedWriteShowsTheErrorAndStillEndsWithOk) {
  store("[mac_Tunlex]\r\nKind=3\r\n");
  files_.set_fail_writes(true);
  const auto form = create();
  form->click(form->ButtonOk);
  EXPECT_EQ(form->modal_result, forms::kModalOk);
  EXPECT_EQ(form->hint(), "/m<N>");
  ASSERT_EQ(errors_.size(), 1u);
  // "ファイル C:\host\host.ini を作成できません"
  EXPECT_EQ(errors_[0],
            "\x83\x74\x83\x40\x83\x43\x83\x8b C:\\host\\host.ini "
            "\x82\xf0\x8d\xec\x90\xac\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1");
  EXPECT_EQ(*files_.contents(kIni), "[mac_Tunlex]\r\nKind=3\r\n");
}

// A file that is there but cannot be read (held by a sync tool, say) is not replaced by the
// one key the dialog holds.
TEST_F(ParamFormTest, OkOnAFileThatCannotBeReadShowsTheErrorAndKeepsIt) {
  const std::string before = "[Host]\r\nWindow=1\r\n[mac_Tunlex]\r\nKind=3\r\n";
  store(before);
  const auto form = create();
  // The file is held only after construction, so the form opens normally and only the read made at
  // OK fails, leaving the file as stored.
  files_.set_held(kIni, true);
  form->click(form->ButtonOk);
  files_.set_held(kIni, false);
  EXPECT_EQ(form->modal_result, forms::kModalOk);
  // "ファイル C:\host\host.ini を開けません"
  EXPECT_EQ(errors_,
            (std::vector<std::string>{"\x83\x74\x83\x40\x83\x43\x83\x8b C:\\host\\host.ini "
                                      "\x82\xf0\x8aJ\x82\xaf\x82\xdc\x82\xb9\x82\xf1"}));
  EXPECT_EQ(*files_.contents(kIni), before);
}

// Help asked for with a control or with none goes to the same context, 301, and each request
// reaches the installed help function.
TEST_F(ParamFormTest, HelpGoesToContext301) {
  std::vector<int> contexts;
  forms::set_help_function([&](int context) { contexts.push_back(context); });
  const auto form = create();
  EXPECT_EQ(form->request_help(&form->RadioButtonA), 301);
  EXPECT_EQ(form->request_help(nullptr), 301);
  // Reset so that later tests do not call into this test's finished contexts vector.
  forms::set_help_function(nullptr);
  EXPECT_EQ(contexts, (std::vector<int>{301, 301}));
}

}  // namespace
}  // namespace dialogs
