// OK of TFormSetup: every page into the settings in memory and into the settings section.

#include <string>

#include "dialogs/messages.h"
#include "dialogs/setup_form.h"
#include "ini/ini_file.h"
#include "settings/compose_settings.h"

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

  const std::string& section = settings.IniSection;
  auto file = LoadSettingsFileForSave(*input_.files, settings.IniPath);
  // No entry of a longer earlier composition may survive. Only keys present can go, so a
  // hand-edited count of two billion costs nothing.
  const std::int32_t old_count = file.read_integer(section, "Default", 0);
  for (const std::string& key : file.keys(section)) {
    const auto index = settings::EntryKeyIndex(key);
    if (index && *index < old_count) file.delete_key(section, key);
  }
  file.write_string(section, "Default", std::to_string(settings.DefaultItems.size()));
  for (std::size_t j = 0; j < settings.DefaultItems.size(); ++j) {
    file.write_string(section, settings::EntryKey(j),
                      settings::ComposeEntry(settings.DefaultItems[j]));
  }
  file.write_string(section, "DataN", std::to_string(settings.TrackOption));
  file.write_string(section, "DataS",
                    settings::ComposeTime(settings.TimeFormat, settings.TimeSeparator));
  file.write_string(section, "DataB",
                    settings::ComposeBitrates(settings.BitrateLabels, settings.ShowVbrAsBitrate));
  file.write_string(section, "DataF", settings::ComposeLabelList(settings.SamplingLabels));
  file.write_string(section, "DataV", settings::ComposeLabelList(settings.VbrLabels));
  file.write_string(section, "DataC", settings::ComposeLabelList(settings.ChannelLabels));
  SaveSettingsFile(file, *input_.files, settings.IniPath);
}

}  // namespace dialogs
