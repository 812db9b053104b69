/*
 * Builds the parameter dialog from its form description: a group box of eleven radio buttons in
 * two columns, a sample panel that shows the macro text, and OK and Cancel. The constructor places
 * the controls and then runs FormCreate. FormCreate reads the saved choice from the settings
 * section, checks its button and shows its sample. After that, each radio click copies the
 * button's tag into GroupBox.tag and rewrites the sample. OK puts the sample in the form's hint,
 * reloads the settings file and writes GroupBox.tag under the kind key.
 */
#include "dialogs/param_form.h"

#include "dialogs/messages.h"
#include "dialogs/pointer.h"
#include "ini/ini_file.h"
#include "settings/mp3_settings.h"
#include "settings/settings_keys.h"
#include "text/shift_jis.h"

namespace dialogs {
namespace {

using forms::Bounds;
using forms::ControlKind;

// The form's help context; help requests go to FormHelp.
constexpr int kHelpContext = 301;
// The saved choice indexes both RadioButtons and kMacroLetters, so it must stay below this count.
constexpr int kChoiceCount = 11;

// A choice is the macro letter at its index.
static_assert(settings::kMacroLetters.size() == kChoiceCount);

// Every control of this form uses this face at -12. The face name is converted to Shift-JIS like
// every caption.
forms::Font ui_font(bool bold = false, bool underline = false) {
  return {text::utf8_to_sjis("MS UI Gothic"), -12, bold, underline};
}

// A radio button of the description: its caption (UTF-8 here, Shift-JIS in the form), its tag
// (the choice) and its place in the group box.
forms::Control& radio_button(forms::Form& form, forms::Control& group, const char* name,
                             const char* caption, int choice, Bounds bounds, int tab_order) {
  forms::Control& button = form.add(ControlKind::RadioButton, name, &group, bounds);
  button.set_text(text::utf8_to_sjis(caption));
  // The tag is the choice index: RadioButtonClick reads it to pick the letter and copies it into
  // GroupBox.tag.
  button.tag = choice;
  // Tab order equals the choice, so tabbing runs P T A N Y G down the left column and then S B F V
  // C down the right.
  button.tab_order = tab_order;
  button.font = ui_font();
  return button;
}

constexpr int kLeftColumn = 24;
constexpr int kRightColumn = 148;
constexpr int kLeftWidth = 97;
constexpr int kRightWidth = 113;
constexpr int kRowHeight = 17;
constexpr int kFirstRow = 48;
constexpr int kRowStep = 24;

// Row r of the left column, which holds P T A N Y G in rows 0 to 5; for example, row 2 lies at top
// 48 + 2 * 24 = 96 and is 17 high.
Bounds left_row(int row) {
  return {kLeftColumn, kFirstRow + row * kRowStep, kLeftWidth, kRowHeight};
}
// The right column holds S B F V C in rows 0 to 4, at the same tops as the left rows.
Bounds right_row(int row) {
  return {kRightColumn, kFirstRow + row * kRowStep, kRightWidth, kRowHeight};
}

}  // namespace

// Components in declaration order, as the form description gives them.
TFormParam::TFormParam(ParamDialogInput input)
    : forms::Form("FormParam", 312, 275),
      PanelMacroSample(add(ControlKind::Panel, "PanelMacroSample", nullptr, {24, 232, 105, 25})),
      ButtonOk(add(ControlKind::Button, "ButtonOk", nullptr, {155, 232, 62, 25})),
      ButtonCancel(add(ControlKind::Button, "ButtonCancel", nullptr, {227, 232, 62, 25})),
      GroupBox(add(ControlKind::GroupBox, "GroupBox", nullptr, {20, 16, 273, 200})),
      Bevel1(add(ControlKind::Bevel, "Bevel1", &GroupBox, {128, 32, 3, 153})),
      Label1(add(ControlKind::Label, "Label1", &GroupBox, {168, 24, 57, 12})),
      Label2(add(ControlKind::Label, "Label2", &GroupBox, {32, 24, 65, 12})),
      RadioButtonS(
          radio_button(*this, GroupBox, "RadioButtonS", "再生時間.     <S>", 6, right_row(0), 6)),
      RadioButtonB(radio_button(*this, GroupBox, "RadioButtonB", "ビットレート     <B>", 7,
                                right_row(1), 7)),
      RadioButtonF(
          radio_button(*this, GroupBox, "RadioButtonF", "ｻﾝプﾘﾝグﾚｰﾄ <F>", 8, right_row(2), 8)),
      RadioButtonV(
          radio_button(*this, GroupBox, "RadioButtonV", "CBR/VBR    <V>", 9, right_row(3), 9)),
      RadioButtonC(radio_button(*this, GroupBox, "RadioButtonC", "チャネルモｰド  <C>", 10,
                                right_row(4), 10)),
      RadioButtonP(
          radio_button(*this, GroupBox, "RadioButtonP", "アーティスト <P>", 0, left_row(0), 0)),
      RadioButtonT(
          radio_button(*this, GroupBox, "RadioButtonT", "曲名        <T>", 1, left_row(1), 1)),
      RadioButtonA(
          radio_button(*this, GroupBox, "RadioButtonA", "アルバム    <A>", 2, left_row(2), 2)),
      RadioButtonN(
          radio_button(*this, GroupBox, "RadioButtonN", "トラック№   <N>", 3, left_row(3), 3)),
      RadioButtonY(
          radio_button(*this, GroupBox, "RadioButtonY", "年           <Y>", 4, left_row(4), 4)),
      RadioButtonG(
          radio_button(*this, GroupBox, "RadioButtonG", "ジャンル     <G>", 5, left_row(5), 5)),
      input_(std::move(input)) {
  font = ui_font();
  help_context = kHelpContext;

  PanelMacroSample.lowered = true;
  PanelMacroSample.tab_order = 0;
  // The sample panel alone uses this face, not ui_font.
  PanelMacroSample.font = {text::utf8_to_sjis("ＭＳ ゴシック"), -12, false, false};

  ButtonOk.set_text("OK");
  ButtonOk.set_default(true);
  ButtonOk.modal_result = forms::kModalOk;
  ButtonOk.tab_order = 1;
  // OK saves through ButtonOkClick; its modal result is what the form ends with.
  ButtonOk.on_click = [this](forms::Control& sender) { ButtonOkClick(sender); };

  ButtonCancel.set_text("CANCEL");
  // Cancel has no click handler, so it ends the form with kModalCancel and writes nothing.
  ButtonCancel.cancel = true;
  ButtonCancel.modal_result = forms::kModalCancel;
  ButtonCancel.tab_order = 2;

  // This Shift-JIS caption must be set before FormCreate, which prefixes "/" and the macro
  // character to it.
  GroupBox.set_text(text::utf8_to_sjis("<MP3ファイル情報>"));
  GroupBox.font = ui_font(/*bold=*/true);
  GroupBox.tab_order = 3;

  Bevel1.bevel_shape = forms::BevelShape::LeftLine;
  Label2.set_text(text::utf8_to_sjis("ID3タグ情報"));
  Label2.font = ui_font(true, true);
  Label1.set_text(text::utf8_to_sjis("データ情報"));
  Label1.font = ui_font(true, true);

  on_activate = [this] { FormActivate(); };
  on_help = [this](int context) { return FormHelp(context); };

  // Runs last, once the group caption and the buttons it reads are in place.
  FormCreate();
}

void TFormParam::FormCreate() {
  // The caption is taken as given, with no conversion.
  set_caption(input_.ParamCaption);
  // With MacroChar "m", the caption becomes "/m<MP3ファイル情報>", with the part after "/m" in
  // Shift-JIS.
  GroupBox.set_text("/" + input_.MacroChar + GroupBox.text());

  // Button i here must carry tag i, as given in the constructor, so that a tag indexes both this
  // array and kMacroLetters.
  RadioButtons = {&RadioButtonP, &RadioButtonT, &RadioButtonA, &RadioButtonN,
                  &RadioButtonY, &RadioButtonG, &RadioButtonS, &RadioButtonB,
                  &RadioButtonF, &RadioButtonV, &RadioButtonC};
  const auto file = ini::IniFile::load(*input_.Files, input_.IniPath);
  // A file without the key gives 0, the first choice.
  std::int32_t kind = file.read_integer(input_.IniSection, settings::kKindKey, 0);
  // Only a hand-edited file holds a choice outside 0-10: the first one stands in for it.
  if (kind < 0 || kind >= kChoiceCount) kind = 0;
  // GroupBox.tag holds the current choice; OK writes this value.
  GroupBox.tag = kind;
  // The index is within range after the check above.
  RadioButtons[static_cast<std::size_t>(kind)]->set_checked(true);

  // Bound after the selection above, so selecting runs no handler.
  for (forms::Control* button : RadioButtons) {
    button->on_click = [this](forms::Control& sender) { RadioButtonClick(sender); };
  }
  // Called directly, because checking a button bound no handler then: this sets the tag and shows
  // the sample of the starting choice.
  RadioButtonClick(*RadioButtons[static_cast<std::size_t>(kind)]);
}

void TFormParam::RadioButtonClick(forms::Control& sender) {
  GroupBox.tag = sender.tag;
  const char letter = settings::kMacroLetters[static_cast<std::size_t>(sender.tag)];
  // The sample is "/" + MacroChar + "<" + letter + ">", for example "/m<X>" for the letter X.
  PanelMacroSample.set_text("/" + input_.MacroChar + "<" + letter + ">");
}

void TFormParam::ButtonOkClick(forms::Control&) {
  // The hint is set before the file work. The load and the save below throw their message when the
  // file cannot be read whole or cannot be written.
  set_hint(PanelMacroSample.text());
  auto file = LoadSettingsFileForSave(*input_.Files, input_.IniPath);
  // Only the kind key changes; every other key of the file just read is written back with it.
  file.write_string(input_.IniSection, settings::kKindKey, std::to_string(GroupBox.tag));
  SaveSettingsFile(file, *input_.Files, input_.IniPath);
}

void TFormParam::FormActivate() { SnapPointerToCentreOf(ButtonOk); }

// Every help request is answered with true and nothing else is done.
bool TFormParam::FormHelp(int) { return true; }

}  // namespace dialogs
