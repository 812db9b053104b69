#include "settings/store_settings.h"

#include <string>

#include "settings/compose_settings.h"
#include "settings/settings_keys.h"

namespace settings {

void StoreSettingsTo(const TMp3Settings& settings, ini::IniFile& file) {
  const std::string_view section = settings.IniSection;
  // No entry of a longer earlier composition may survive. Only keys present can go, so a
  // hand-edited count of two billion costs nothing.
  const std::int32_t old_count = file.read_integer(section, kCountKey, 0);
  for (const std::string& key : file.keys(section)) {
    const auto index = EntryKeyIndex(key);
    if (index && *index < old_count) file.delete_key(section, key);
  }
  file.write_string(section, kCountKey, std::to_string(settings.DefaultItems.size()));
  for (std::size_t j = 0; j < settings.DefaultItems.size(); ++j) {
    file.write_string(section, EntryKey(j), ComposeEntry(settings.DefaultItems[j]));
  }
  file.write_string(section, kTrackKey, std::to_string(settings.TrackOption));
  file.write_string(section, kTimeKey, ComposeTime(settings.TimeFormat, settings.TimeSeparator));
  file.write_string(section, kBitrateKey,
                    ComposeBitrates(settings.BitrateLabels, settings.ShowVbrAsBitrate));
  file.write_string(section, kSamplingKey, ComposeLabelList(settings.SamplingLabels));
  file.write_string(section, kVbrKey, ComposeLabelList(settings.VbrLabels));
  file.write_string(section, kChannelKey, ComposeLabelList(settings.ChannelLabels));
  // A file that never had full reading on gets no key for it, so it is saved as before.
  if (settings.FullRead || file.find(section, kFullReadKey)) {
    file.write_string(section, kFullReadKey, settings.FullRead ? "1" : "0");
  }
}

}  // namespace settings
