// SPDX-License-Identifier: GPL-3.0-or-later
// Finding help books and their keywords.
#include "platform/help/HelpBooks.h"

#include "platform/gdi/Resources.h"

#include <QStringList>

#include <algorithm>

namespace platform::help {

// Turns a help file name into a resource folder and loads the book there. findBook reduces the
// name with bookKey, needs an index.html under that key, and hands keywords.txt to parseKeywords.
// A book without that file still opens, with an empty keyword map.
std::string bookKey(const std::string& helpFile) {
    std::string name = helpFile.substr(helpFile.find_last_of("/\\:") == std::string::npos ? 0 : helpFile.find_last_of("/\\:") + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".hlp") == 0)
        name.resize(name.size() - 4);
    return name;
}

std::map<QString, QString> parseKeywords(const QString& text, const QString& folder) {
    std::map<QString, QString> keywords;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        const auto equals = line.indexOf(QLatin1Char('='));
        // No '=' gives -1 and a line that starts with one gives 0, so both are skipped. The first
        // '=' splits the line; later ones stay in the page.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || equals <= 0)
            continue;
        const QString keyword = line.left(equals).trimmed().toLower();
        const QString page = line.mid(equals + 1).trimmed();
        // emplace keeps the first page when a keyword comes twice, also when the two differ only
        // in case.
        if (!keyword.isEmpty() && !page.isEmpty())
            keywords.emplace(keyword, folder + QLatin1Char('/') + page);
    }
    return keywords;
}

std::optional<HelpBook> findBook(const std::string& helpFile) {
    const std::string key = bookKey(helpFile);
    // A bare ".hlp" is too short to lose its ending in bookKey and is turned away here, as is
    // "..".
    if (key.empty() || key.find('.') == 0)
        return std::nullopt;
    const auto contents = gdi::findResource("help/" + key + "/index.html");
    if (!contents)
        return std::nullopt;
    HelpBook book;
    book.contents = *contents;
    book.folder = contents->left(contents->lastIndexOf(QLatin1Char('/')));
    if (const auto text = gdi::readResource("help/" + key + "/keywords.txt"))
        book.keywords = parseKeywords(QString::fromUtf8(*text), book.folder);
    return book;
}

} // namespace platform::help
