// SPDX-License-Identifier: GPL-3.0-or-later
// Help books among the resources: which folder a help file names, the page of a keyword.
// Internal to the help library, and used by its tests.
#pragma once

#include <QString>

#include <map>
#include <optional>
#include <string>

namespace platform::help {

struct HelpBook {
    QString folder;                      // ":/resources/help/orbis"
    QString contents;                    // the contents page's path
    std::map<QString, QString> keywords; // lower-case keyword → page path
};

// The book key of a help file name: "C:\\HELP\\Orbis.HLP" and "orbis.hlp" both give "orbis".
std::string bookKey(const std::string& helpFile);
// The book of a help file, nullopt when the resources hold none.
std::optional<HelpBook> findBook(const std::string& helpFile);
// The keyword lines of a book: "keyword = page" per line, '#' starting a comment line. Pages are
// given relative to `folder`; lines without '=' are skipped.
std::map<QString, QString> parseKeywords(const QString& text, const QString& folder);

} // namespace platform::help
