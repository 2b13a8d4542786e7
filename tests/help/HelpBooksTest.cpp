// SPDX-License-Identifier: GPL-3.0-or-later
// The help books that ship with the program: file names, keyword tables, and links that lead
// somewhere.
#include "platform/help/HelpBooks.h"

#include "platform/gdi/Resources.h"

#include "dbprotocol/Protocol.h"
#include "dbprotocol/Status.h"
#include "platform/core/Api.h"
#include "shell/Orbis.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fstream>
#include <sstream>
#include <string>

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

QString page(const char* name) {
    QFile file(QStringLiteral(":/resources/help/orbis/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// The page of error codes has a row for every status that an error box can show: the server's, the
// client's own, the start errors of the server program, and start-up's own for a data folder it
// cannot use.
TEST(HelpBooks, TroublePageExplainsEveryStatusAnErrorBoxCanShow) {
    const QString html = page("trouble.html");
    std::vector<std::int32_t> statuses{STATUSCWDTOOLONG};
    for (const auto& e : dbprotocol::STATUSES)
        statuses.push_back(e.value);
    for (const HINSTANCE error : {platform::START_ERROR_OUT_OF_MEMORY, HINSTANCE(2), platform::START_ERROR_ACCESS,
                                  platform::START_ERROR_BAD_FORMAT, platform::START_ERROR_NO_ANSWER})
        statuses.push_back(dbprotocol::startError(static_cast<std::uint16_t>(error)));
    for (const std::int32_t status : statuses) {
        SCOPED_TRACE(status);
        // A row of its own: the code in the first cell, then its meaning and what to do.
        const QRegularExpression row(QStringLiteral("<tr><td>%1</td><td>(?!</td>)").arg(status));
        EXPECT_TRUE(row.match(html).hasMatch());
    }
    for (const char* box : {"Error Opening Database.", "IO Error.", "Orbis already loaded.",
                            "Maximum number of cities supported by Orbis is 300."})
        EXPECT_TRUE(html.contains(QLatin1String(box))) << box;
    EXPECT_TRUE(page("index.html").contains(QStringLiteral("href=\"trouble.html\"")));
}

// What the pages say about the map and the colors holds for the program as it is.
TEST(HelpBooks, PagesSayWhatTheProgramDoes) {
    const QString map = page("map.html");
    EXPECT_TRUE(map.contains(QStringLiteral("sea in cyan")));
    EXPECT_TRUE(map.contains(QStringLiteral("Alaska and Hawaii")));
    // One spelling: the menu's "Button Color", so "color" throughout.
    QDirIterator it(QStringLiteral(":/resources/help"), {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("colour"), Qt::CaseInsensitive))
            << file.fileName().toStdString();
    }
    // A new city's color: it starts in the default, on which Add City's Button opens at its first
    // press; no word of the color that an earlier window left.
    const QString editing = page("editing.html");
    EXPECT_FALSE(map.contains(QStringLiteral("unless you choose another")));
    EXPECT_TRUE(editing.contains(QStringLiteral("A new city starts in the default marker color")));
    EXPECT_TRUE(editing.contains(QStringLiteral("the first time you press")));
    EXPECT_TRUE(
        editing.contains(QStringLiteral("without pressing <b>Button</b>, its marker has the default color")));
    EXPECT_FALSE(editing.contains(QStringLiteral("the color Orbis used last")));
    // The number of cities shipped, as the gazetteer has it.
    std::ifstream csv(std::string(ORBIS_SOURCE_DIR) + "/data/cities.csv");
    int lines = 0;
    for (std::string line; std::getline(csv, line);)
        lines += line.empty() ? 0 : 1;
    ASSERT_GT(lines, 1);
    EXPECT_TRUE(page("sources.html").contains(QStringLiteral("and %1 cities").arg(lines - 1)));
}

// The Locate lists are chosen from by Enter, a double click or typed first letters, and have only a
// Cancel button: every button that the page names for them in bold is one of their templates' buttons.
TEST(HelpBooks, LocatePageNamesOnlyTheButtonsTheListsHave) {
    std::ifstream in(std::string(ORBIS_SOURCE_DIR) + "/resources/dialogs/lists.dlg");
    std::ostringstream dlg;
    dlg << in.rdbuf();
    const QString templates = QString::fromStdString(dlg.str());
    QStringList buttons;
    const QRegularExpression block(QStringLiteral("dialog (740|750) .*?\\nend"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression button(QStringLiteral("\\n\\s*button\\s+\\d+\\s+\"([^\"]*)\""));
    for (auto d = block.globalMatch(templates); d.hasNext();)
        for (auto b = button.globalMatch(d.next().captured(0)); b.hasNext();)
            buttons << b.next().captured(1).remove(QLatin1Char('&'));
    ASSERT_EQ(buttons.size(), 2);

    const QString html = page("lists.html");
    const qsizetype from = html.indexOf(QStringLiteral("<h2>Locate City and Locate State</h2>"));
    const qsizetype to = html.indexOf(QStringLiteral("<h2>"), from + 1);
    ASSERT_GE(from, 0);
    const QString locate = html.mid(from, to < 0 ? -1 : to - from);
    const QRegularExpression bold(QStringLiteral("<b>([^<]*)</b>"));
    for (auto b = bold.globalMatch(locate); b.hasNext();) {
        const QString name = b.next().captured(1);
        EXPECT_TRUE(buttons.contains(name) || name == QStringLiteral("Enter")) << name.toStdString();
    }
    EXPECT_TRUE(locate.contains(QStringLiteral("<b>Enter</b>")));
    EXPECT_TRUE(locate.contains(QStringLiteral("double-click")));
    EXPECT_TRUE(locate.contains(QStringLiteral("first letters")));
}

// The quiz's set-up window has no Cancel and ignores Escape: the page tells the one way out.
TEST(HelpBooks, QuizPageTellsHowToLeaveTheSetUpWithoutAQuiz) {
    const QString html = page("quizzes.html");
    EXPECT_TRUE(html.contains(QStringLiteral("no Cancel button")));
    EXPECT_TRUE(html.contains(QStringLiteral("close box")));
}

// The inquiry's ranges are set with the arrows of the range window by a typed increment, not typed
// themselves: the page names the window's own labels and buttons.
TEST(HelpBooks, InquiryPageTellsHowTheRangeIsSet) {
    const QString html = page("lists.html");
    const qsizetype from = html.indexOf(QStringLiteral("<h2>Inquire City</h2>"));
    ASSERT_GE(from, 0);
    const QString inquire = html.mid(from);
    for (const char* name : {"Cities in State", "Population", "Age of City", "Okay", "Cancel", "Range High",
                             "Range Low", "Increment"})
        EXPECT_TRUE(inquire.contains(QStringLiteral("<b>%1</b>").arg(QLatin1String(name)))) << name;
    EXPECT_TRUE(inquire.contains(QStringLiteral("arrow")));
    EXPECT_FALSE(inquire.contains(QStringLiteral("type the lowest")));
    EXPECT_FALSE(inquire.contains(QStringLiteral("type the youngest")));
}

// Using Help, a book of its own, leads back to Orbis's pages.
TEST(HelpBooks, UsingHelpLeadsBackToOrbisHelp) {
    QFile file(QStringLiteral(":/resources/help/winhelp/index.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"../orbis/index.html\"")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/resources/help/winhelp/../orbis/index.html")));
}

} // namespace
