// OK of TFormSetup: every page into the settings in memory and into the settings section.

#include <string>

#include "dialogs/messages.h"
#include "dialogs/setup_form.h"
#include "ini/ini_file.h"
#include "settings/store_settings.h"

namespace dialogs {

// The settings in memory take the new values before the file is read and written, so the next
// evaluation uses them even when the file cannot be.
void TFormSetup::ButtonOkClick(forms::Control&) {
  settings::TMp3Settings& settings = input_.Settings;
  settings.DefaultItems.clear();
  for (const forms::ListEntry& entry : ListBoxEdit.items()) {
    const std::int32_t code = entry.data;
    settings.DefaultItems.push_back(
        {.Text = code == settings::FieldLiteral ? LiteralOf(entry) : std::string(), .Code = code});
  }
  settings.TrackOption = RadioGroupN1.item_index() * (RadioGroupN2.item_index() + 1);
  settings.TimeFormat = RadioGroupS1.item_index() * (RadioGroupS2.item_index() + 1);
  settings.TimeSeparator = LabeledEditS3.text();
  for (std::size_t i = 0; i < BitrateBoxes.size(); ++i) {
    settings.BitrateLabels[i] = BitrateBoxes[i]->text();
  }
  settings.ShowVbrAsBitrate = CheckBoxB_VBR.checked();
  for (std::size_t i = 0; i < SamplingBoxes.size(); ++i) {
    settings.SamplingLabels[i] = SamplingBoxes[i]->text();
  }
  for (std::size_t i = 0; i < VbrBoxes.size(); ++i) settings.VbrLabels[i] = VbrBoxes[i]->text();
  for (std::size_t i = 0; i < ChannelBoxes.size(); ++i) {
    settings.ChannelLabels[i] = ChannelBoxes[i]->text();
  }
  settings.FullRead = CheckBoxFullRead.checked();

  auto file = LoadSettingsFileForSave(*input_.Files, settings.IniPath);
  settings::StoreSettingsTo(settings, file);
  SaveSettingsFile(file, *input_.Files, settings.IniPath);
}

}  // namespace dialogs
