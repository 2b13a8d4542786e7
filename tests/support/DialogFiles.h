// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog template files of resources/dialogs, read by the platform's own template reader, for the
// tests that check each module's templates against what its dialog procedures touch.
#pragma once

#include "platform/gui/DialogTemplate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace orbistest {

// Every template of the named files (paths below the source tree); a file that does not parse fails
// the test that reads it.
inline std::vector<platform::gui::DialogTemplate> readDialogFiles(std::initializer_list<const char*> files) {
    std::vector<platform::gui::DialogTemplate> all;
    for (const char* file : files) {
        std::ifstream in(std::string(ORBIS_SOURCE_DIR) + "/" + file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const auto error = platform::gui::parseDialogTemplates(text.str(), all);
        EXPECT_FALSE(error) << file << ": " << error.value_or("");
    }
    return all;
}

// The template of that number, or null.
inline const platform::gui::DialogTemplate* findDialog(const std::vector<platform::gui::DialogTemplate>& all,
                                                       int number) {
    for (const platform::gui::DialogTemplate& d : all)
        if (d.number == number)
            return &d;
    return nullptr;
}

} // namespace orbistest
