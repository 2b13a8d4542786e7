// SPDX-License-Identifier: GPL-3.0-or-later
// WinHelp driven as the program drives it: the Help menu's three commands and the quit at the end.
#include "platform/help/WinHelp.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTextBrowser>
#include <QWidget>

namespace {

// An arbitrary handle: no window is made for it here. EveryCallIsRecorded sets it against owner 7
// to show that the record keeps the owner of each call.
constexpr HWND kMainWindow = 42;

// The viewers belong to WinHelp, not to the fixture, and are found again by file name, so one left
// open would still be there for the next test in the same process. TearDown therefore quits them
// by name.
class HelpViewerTest : public testing::Test {
protected:
    // EveryCallIsRecorded expects exactly four calls, which holds only if nothing from an earlier
    // test is left in the record.
    void SetUp() override { platform::help::startRecording(); }
    void TearDown() override {
        // These are the files the tests below open; a test that opens another must add it here.
        // The list can name files a test never used, since quitting without a viewer does no harm.
        for (const char* file : {"orbis.hlp", "winhelp.hlp", "nosuch.hlp"})
            WinHelp(kMainWindow, file, HELP_QUIT, 0);
        platform::help::stopRecording();
    }
    // HELP_KEY takes the address of the text in its last argument, so the text must live until the
    // call returns. The string literals used here do.
    static LPARAM keyword(const char* text) { return reinterpret_cast<LPARAM>(text); }
    // False both when the file has no viewer and when its viewer is hidden. Tests that must tell
    // these apart compare viewerWindow with nullptr.
    static bool isShown(const char* file) {
        const QWidget* viewer = platform::help::viewerWindow(file);
        return viewer && viewer->isVisible();
    }
};

TEST_F(HelpViewerTest, AKeywordOpensItsTopicAndQuitClosesTheViewer) {
    ASSERT_TRUE(WinHelp(kMainWindow, "orbis.hlp", HELP_KEY, keyword("keys")));
    EXPECT_TRUE(isShown("orbis.hlp"));
    // The keyword need not resemble the page or the title: "keys" leads to keyboard.html, titled
    // "The keyboard".
    EXPECT_EQ(platform::help::currentPage("orbis.hlp"), QStringLiteral(":/resources/help/orbis/keyboard.html"));
    EXPECT_EQ(platform::help::viewerWindow("orbis.hlp")->windowTitle(), QStringLiteral("The keyboard"));

    ASSERT_TRUE(WinHelp(kMainWindow, "orbis.hlp", HELP_INDEX, 0)); // the same viewer moves to the contents
    EXPECT_EQ(platform::help::currentPage("orbis.hlp"), QStringLiteral(":/resources/help/orbis/index.html"));
    EXPECT_EQ(platform::help::viewerWindow("orbis.hlp")->windowTitle(), QStringLiteral("Orbis Help"));

    EXPECT_TRUE(WinHelp(kMainWindow, "orbis.hlp", HELP_QUIT, 0));
    // Quitting does more than closing the window, which only hides the viewer and leaves it to be
    // found again.
    EXPECT_EQ(platform::help::viewerWindow("orbis.hlp"), nullptr);
    EXPECT_TRUE(WinHelp(kMainWindow, "orbis.hlp", HELP_QUIT, 0)); // quitting a closed viewer is harmless
}

TEST_F(HelpViewerTest, EachHelpFileHasItsOwnViewer) {
    ASSERT_TRUE(WinHelp(kMainWindow, "orbis.hlp", HELP_INDEX, 0));
    // Opened in capitals and looked up below in small letters: both spellings must reach the same
    // viewer, or currentPage would not find the page.
    ASSERT_TRUE(WinHelp(kMainWindow, "WINHELP.HLP", HELP_INDEX, 0));
    EXPECT_EQ(platform::help::currentPage("winhelp.hlp"), QStringLiteral(":/resources/help/winhelp/index.html"));
    EXPECT_NE(platform::help::viewerWindow("winhelp.hlp"), platform::help::viewerWindow("orbis.hlp"));
    EXPECT_TRUE(WinHelp(kMainWindow, "orbis.hlp", HELP_QUIT, 0));
    EXPECT_EQ(platform::help::viewerWindow("orbis.hlp"), nullptr);
    EXPECT_TRUE(isShown("winhelp.hlp"));
}

TEST_F(HelpViewerTest, KeywordsMatchInAnyCaseAndAnUnknownOneListsTheTopics) {
    // The cases run one after another in the same viewer, so an unknown keyword must also clear
    // the page shown by the case before it. " quiz " shows that blanks around a keyword are
    // dropped.
    const struct {
        const char* keyword;
        const char* page; // empty: the keyword list
    } cases[] = {
        {"KEYS", ":/resources/help/orbis/keyboard.html"},
        {" quiz ", ":/resources/help/orbis/quizzes.html"},
        {"Sources", ":/resources/help/orbis/sources.html"},
        {"no such topic", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_TRUE(WinHelp(kMainWindow, "orbis.hlp", HELP_KEY, keyword(c.keyword)));
        // QString treats null and empty as equal, so the keyword list passes whichever of the two
        // currentPage returns.
        EXPECT_EQ(platform::help::currentPage("orbis.hlp"), QString::fromLatin1(c.page));
        EXPECT_TRUE(isShown("orbis.hlp"));
    }
    // Here the pointer itself is null, unlike the "" case above, which passes a valid address of
    // an empty text. Both are served.
    EXPECT_TRUE(WinHelp(kMainWindow, "orbis.hlp", HELP_KEY, 0)); // no keyword text at all
}

TEST_F(HelpViewerTest, AMissingHelpFileIsReportedInTheViewer) {
    // The call fails and still opens a viewer, so a false result does not mean that there is no
    // window to quit.
    EXPECT_FALSE(WinHelp(kMainWindow, "nosuch.hlp", HELP_INDEX, 0));
    EXPECT_TRUE(isShown("nosuch.hlp"));
    EXPECT_TRUE(platform::help::currentPage("nosuch.hlp").isEmpty());
    EXPECT_TRUE(WinHelp(kMainWindow, "nosuch.hlp", HELP_QUIT, 0));
    EXPECT_EQ(platform::help::viewerWindow("nosuch.hlp"), nullptr);
    EXPECT_FALSE(WinHelp(kMainWindow, nullptr, HELP_INDEX, 0));
    // orbis.hlp does exist, so it is the command that is refused here and not the file.
    EXPECT_FALSE(WinHelp(kMainWindow, "orbis.hlp", HELP_CONTEXT, 5)); // not served
}

TEST_F(HelpViewerTest, EveryCallIsRecorded) {
    WinHelp(kMainWindow, "orbis.hlp", HELP_INDEX, 0);
    WinHelp(kMainWindow, "orbis.hlp", HELP_KEY, keyword("keys"));
    WinHelp(7, "winhelp.hlp", HELP_INDEX, 0);
    WinHelp(kMainWindow, "orbis.hlp", HELP_QUIT, 0);
    // Taken before TearDown, whose own three quits would otherwise be counted as well.
    const auto calls = platform::help::recordedCalls();
    // An ASSERT, because the loop below runs to calls.size() and would read past the four expected
    // entries if there were more.
    ASSERT_EQ(calls.size(), 4u);
    // Only HELP_KEY carries a text; for the other commands the recorded keyword must be empty.
    const struct {
        HWND owner;
        const char* file;
        UINT command;
        const char* keyword;
    } expected[] = {{kMainWindow, "orbis.hlp", HELP_INDEX, ""},
                    {kMainWindow, "orbis.hlp", HELP_KEY, "keys"},
                    {7, "winhelp.hlp", HELP_INDEX, ""},
                    {kMainWindow, "orbis.hlp", HELP_QUIT, ""}};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].owner, expected[i].owner);
        EXPECT_EQ(calls[i].file, expected[i].file);
        EXPECT_EQ(calls[i].command, expected[i].command);
        EXPECT_EQ(calls[i].keyword, expected[i].keyword);
    }
}

} // namespace

namespace {

// The viewer's page as a screen reader reads it.
QAccessibleInterface* pageOf(const char* file) {
    // Gives nullptr when there is no viewer or it holds no text browser, so the caller must check
    // first. The interface stays in Qt's keeping and is not to be deleted.
    QWidget* viewer = platform::help::viewerWindow(file);
    auto* page = viewer ? viewer->findChild<QTextBrowser*>() : nullptr;
    return page ? QAccessible::queryAccessibleInterface(page) : nullptr;
}

} // namespace

// Every page is a read-only document named by its title, whose text holds the page's words and line
// breaks and none of the markers the text browser keeps for paragraphs, lists, tables and pictures.
TEST_F(HelpViewerTest, APageIsADocumentOfPlainTextToScreenReaders) {
    const struct {
        const char* file;
        const char* keyword; // nullptr: the contents page
        const char* title;
    } cases[] = {{"orbis.hlp", nullptr, "Orbis Help"}, {"orbis.hlp", "keys", "The keyboard"}, {"winhelp.hlp", nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + (c.keyword ? c.keyword : "contents"));
        ASSERT_TRUE(WinHelp(kMainWindow, c.file, c.keyword ? HELP_KEY : HELP_INDEX, c.keyword ? keyword(c.keyword) : 0));
        QAccessibleInterface* page = pageOf(c.file);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->role(), QAccessible::Document);
        EXPECT_TRUE(page->state().readOnly);
        // The winhelp.hlp case gives no title, so its name goes unchecked while its role and text
        // are still tested.
        if (c.title) {
            EXPECT_EQ(page->text(QAccessible::Name), QString::fromLatin1(c.title));
        }
        QAccessibleTextInterface* text = page->textInterface();
        ASSERT_NE(text, nullptr);
        const QString all = text->text(0, text->characterCount());
        // Without some minimum of text, the marker loop below would pass on an empty page without
        // having looked at anything.
        EXPECT_GT(all.size(), 20);
        // Qt's documents part paragraphs with U+2029, so a line feed here shows that the breaks
        // were translated and not just dropped.
        EXPECT_TRUE(all.contains(QLatin1Char('\n')));
        for (QChar ch : all) {
            // U+2029 and U+2028 are the paragraph and line separators and U+FFFC stands in for a
            // picture. Qt marks the edges of frames and tables with noncharacters, which the last
            // test catches.
            const bool marker = ch.unicode() == 0x2029 || ch.unicode() == 0x2028 || ch.unicode() == 0xFFFC ||
                                ch.category() == QChar::Other_PrivateUse || ch.isNonCharacter();
            ASSERT_FALSE(marker) << "U+" << std::hex << static_cast<unsigned>(ch.unicode()) << " in the page's text";
        }
        EXPECT_EQ(page->text(QAccessible::Value), all);
    }
}
