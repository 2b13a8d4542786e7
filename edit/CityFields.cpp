// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/CityFields.h"

namespace orbedit {

void prepareCityFields(HWND dlg, int base) {
    giveFont(dlg, base + CITYNAMEID, base + CITYLASTFIELDID);
    // CITYFIELDS starts at id 3, so the loop below never limits the name.
    if (base == ADDCITYBASE)
        limitText(dlg, base + CITYNAMEID, CITYNAMESTORED);
    for (const Field& f : CITYFIELDS)
        limitText(dlg, base + f.id, f.stored);
}

// Name, state number, position, colour and notes in the record are left untouched.
void readCityFields(HWND dlg, int base, City2& city) {
    for (const Field& f : CITYFIELDS)
        readText(dlg, base + f.id, cityField(city, f), f.width, f.stored);
}

} // namespace orbedit
