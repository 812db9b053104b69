// Composing the stored values, writing them through the INI layer and loading them again gives
// back the same settings, whenever no label holds "/" (the list format has no escape for it).

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "ini/ini_file.h"
#include "settings/load_settings.h"
#include "settings/store_settings.h"

namespace {

// A line break would end the INI line: the dialogs never let one into a text.
std::string text(FuzzedDataProvider& input, std::size_t most, bool slash_allowed) {
  std::string value = input.ConsumeRandomLengthString(most);
  std::erase_if(value,
                [&](char c) { return c == '\r' || c == '\n' || (!slash_allowed && c == '/'); });
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  settings::TMp3Settings saved;
  saved.IniSection = "mac_Tunlex";
  const int entries = input.ConsumeIntegralInRange<int>(0, 20);
  for (int i = 0; i < entries; ++i) {
    std::int32_t code = input.ConsumeBool() ? 0 : input.ConsumeIntegral<std::int32_t>();
    saved.DefaultItems.push_back({code == 0 ? text(input, 8, true) : "", code});
  }
  saved.TrackOption = input.ConsumeIntegral<std::int32_t>();
  saved.TimeFormat = input.ConsumeIntegralInRange<std::int32_t>(0, 9);
  saved.TimeSeparator = text(input, 4, true);
  for (auto& label : saved.BitrateLabels) label = text(input, 6, false);
  saved.ShowVbrAsBitrate = input.ConsumeBool();
  for (auto& label : saved.SamplingLabels) label = text(input, 6, false);
  for (auto& label : saved.VbrLabels) label = text(input, 6, false);
  for (auto& label : saved.ChannelLabels) label = text(input, 6, false);
  saved.FullRead = input.ConsumeBool();

  auto file = ini::IniFile::parse(input.ConsumeRemainingBytesAsString());
  // The save that ships: old entry keys go, every key is written in its encoding.
  settings::StoreSettingsTo(saved, file);

  // A UTF-16 file of an odd number of bytes, or a text that UTF-16 cannot carry exactly, is
  // refused rather than written.
  const auto contents = file.serialize();
  if (!contents) return 0;
  settings::TMp3Settings loaded;
  loaded.IniSection = saved.IniSection;
  settings::LoadSettingsFrom(ini::IniFile::parse(*contents), loaded);
  if (!(loaded == saved)) __builtin_trap();
  return 0;
}
