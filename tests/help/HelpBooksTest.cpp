// The help books that ship with the program: file names, keyword tables, and links that lead
// somewhere.
#include "platform/help/HelpBooks.h"

#include "platform/gdi/Resources.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

TEST(HelpBooks, HelpFileNamesGiveTheirBook) {
    const struct {
        const char* file;
        const char* key;
    } cases[] = {{"orbis.hlp", "orbis"}, {"ORBIS.HLP", "orbis"}, {"C:\\WINDOWS\\WinHelp.hlp", "winhelp"},
                 {"/usr/share/orbis.hlp", "orbis"}, {"orbis", "orbis"}, {".hlp", ".hlp"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(platform::help::bookKey(c.file), c.key);
    }
    EXPECT_TRUE(platform::help::findBook("orbis.hlp"));
    EXPECT_TRUE(platform::help::findBook("winhelp.hlp"));
    EXPECT_FALSE(platform::help::findBook("nosuch.hlp"));
}

TEST(HelpBooks, KeywordLinesSkipCommentsAndMalformedLines) {
    const auto keywords = platform::help::parseKeywords(
        "# comment\n  Keys = keyboard.html \n\nno equals sign\n= empty.html\nempty =\nMap=map.html\r\n", ":/b");
    const std::map<QString, QString> expected{{"keys", ":/b/keyboard.html"}, {"map", ":/b/map.html"}};
    EXPECT_EQ(keywords, expected);
}

// Every keyword and every link of every page that ships leads to a page that ships.
TEST(HelpBooks, EveryKeywordAndLinkLeadsToAPage) {
    int pages = 0;
    QDirIterator it(QStringLiteral(":/resources/help"), {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    while (it.hasNext()) {
        const QString page = it.next();
        SCOPED_TRACE(page.toStdString());
        ++pages;
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<title>")));
        for (auto match = link.globalMatch(html); match.hasNext();) {
            const QString target = match.next().captured(1);
            if (target.startsWith(QStringLiteral("http")))
                continue;
            EXPECT_TRUE(QFile::exists(QFileInfo(page).path() + QLatin1Char('/') + target)) << target.toStdString();
        }
    }
    EXPECT_GE(pages, 8);
    for (const char* book : {"orbis.hlp", "winhelp.hlp"}) {
        SCOPED_TRACE(book);
        const auto found = platform::help::findBook(book);
        ASSERT_TRUE(found);
        EXPECT_FALSE(found->keywords.empty());
        for (const auto& [keyword, target] : found->keywords)
            EXPECT_TRUE(QFile::exists(target)) << keyword.toStdString() << " -> " << target.toStdString();
    }
    EXPECT_EQ(platform::help::findBook("orbis.hlp")->keywords.at("keys"), QStringLiteral(":/resources/help/orbis/keyboard.html"));
}

} // namespace
