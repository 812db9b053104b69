#pragma once

#include "ini/ini_file.h"
#include "settings/mp3_settings.h"

namespace settings {

// The inverse of LoadSettingsFrom: writes every member but IniPath and IniSection into the
// section `settings.IniSection` of `file`, each key in its stored form. The entry keys of an
// earlier, longer composition (below the count the file held) are deleted; nothing else of the
// file is touched. The full-reading key is written only when it is on or already there.
void StoreSettingsTo(const TMp3Settings& settings, ini::IniFile& file);

}  // namespace settings
