// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file orbis.ini: one section "Orbis" with the three display preferences. Each entry is
// declared once below (key, default, longest value kept on reading, the preference and its names);
// the reader and the writer both follow that table, in its order.
#include "shell/Orbis.h"

#include <cstring>

namespace {

constexpr const char* SETTINGSFILE = "orbis.ini";
constexpr const char* SETTINGSSECTION = "Orbis";

struct Preference {
    const char* key;
    const char* defaultValue;
    int longest;                    // characters kept on reading; the buffer holds one more
    std::int16_t* value;            // the preference
    const char* const* names;       // its value names, indexed by the preference
    int nameCount;
};

const Preference PREFERENCES[] = {
    {"DEFAULT BUTTON", "Red", 10, &DEFBUTCOLOR, CPZBUTNAME, 6},
    {"USER INFO", "No", 3, &DISPUSERINFO, CPZBOOLNAME, 2},
    {"STATE INFO", "No", 3, &DISPSTATEINFO, CPZBOOLNAME, 2},
};

// A text that names none of the values leaves the preference as it is (0 at start). The yes/no
// preferences are 1 only for exactly "Yes".
void readPreference(const Preference& p) {
    char text[11] = {};
    GetPrivateProfileString(SETTINGSSECTION, p.key, p.defaultValue, text, p.longest + 1, SETTINGSFILE);
    for (int i = 0; i < p.nameCount; ++i) {
        if (std::strcmp(text, p.names[i]) == 0) {
            *p.value = static_cast<std::int16_t>(i);
            return;
        }
    }
}

} // namespace

void READSETTINGS() {
    for (const Preference& p : PREFERENCES)
        readPreference(p);
}

// The results of the writes are not looked at: a settings file that cannot be written is not reported.
void SAVESETTINGS() {
    for (const Preference& p : PREFERENCES) {
        int index = *p.value;
        if (index < 0 || index >= p.nameCount)
            index = 0;
        WritePrivateProfileString(SETTINGSSECTION, p.key, p.names[index], SETTINGSFILE);
    }
}

void SETSETTINGSCHECKS() {
    if (DISPUSERINFO == 1)
        CheckMenuItem(HMENUPOPUP, 1, MF_BYPOSITION | MF_CHECKED);
    if (DISPSTATEINFO == 1)
        CheckMenuItem(HMENUPOPUP, 2, MF_BYPOSITION | MF_CHECKED);
}
