#include "formats/Settings.h"

namespace dak {

SettingsRecord& Settings() {
    static SettingsRecord settings;
    return settings;
}

void ResetSettings() { Settings() = SettingsRecord{}; }

}  // namespace dak
