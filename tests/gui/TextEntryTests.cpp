// SPDX-License-Identifier: GPL-3.0-or-later
// Text entering the edit controls by every way a person has (typed, Ctrl+V, the context menu's
// Paste, a middle click, a drop, an input method), through real Qt events into the real edits of a
// dialog: what an edit stores is what it shows, composed, within its stored length and (a one-line
// edit) its width; what it cannot hold is refused or left out, never stored as '?'.
#include "GuiTestSupport.h"

#include "tests/support/EntryWays.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <string>

using namespace guitest;
using namespace entrytest;
namespace automation = platform::automation;
using automation::Dialog;
using platform::gui::fromCp1252;

namespace {

constexpr int IDLIMITED = 961, IDNARROW = 962, IDNOTES = 963, IDCLOSE = 964;

BOOL entryProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        SendDlgItemMessage(dlg, IDLIMITED, EM_LIMITTEXT, 19, 0);
        SendDlgItemMessage(dlg, IDNOTES, EM_LIMITTEXT, 599, 0);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDCLOSE) {
            EndDialog(dlg, 0);
        }
        return TRUE; // Enter's IDOK leaves the dialog open
    case WM_CLOSE:
        EndDialog(dlg, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

struct Field {
    int id;
    const char* what;
    int bytes;
    bool multiLine;
};
const Field kFields[] = {
    {IDLIMITED, "one-line edit of 19 bytes", 19, false},
    {IDNARROW, "one-line edit held by its width", 32767, false},
    {IDNOTES, "multi-line edit of 599 bytes", 599, true},
};

FieldRoom roomOf(Dialog& d, const Field& f) {
    return {f.bytes, f.multiLine, qobject_cast<QLineEdit*>(d.widget(f.id))};
}

std::string utf8(const QString& s) { return s.toStdString(); }

// The field shows `expected`, and the program reads the same characters, in Windows-1252 bytes with
// CR LF line breaks.
void expectStoredAsShown(Dialog& d, int id, const QString& expected) {
    const QString shown = shownText(d.widget(id));
    EXPECT_EQ(utf8(shown), utf8(expected));
    const std::string stored = d.text(id);
    QString read = fromCp1252(stored);
    read.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(utf8(read), utf8(shown));
    EXPECT_EQ(stored.find('?'), std::string::npos);
    EXPECT_EQ(stored.find('\t'), std::string::npos);
}

class TextEntry : public MainWindowTest {
protected:
    void run(std::function<void(Dialog&)> act) {
        runDialog(960, &entryProc, [act = std::move(act)](Dialog& d) {
            act(d);
            d.click(IDCLOSE);
        });
    }
};

class EveryWay : public TextEntry, public ::testing::WithParamInterface<Way> {};

// 5,000 hostile characters into an empty edit, and an accent that begins a paste joining the letter
// already before the cursor.
TEST_P(EveryWay, StoresWhatItShowsComposedAndCutAtItsRoom) {
    const Way way = GetParam();
    struct Offer {
        const char* what;
        QString start;
        QString text;
    };
    const Offer offers[] = {
        {"5,000 characters into an empty edit", QString(), hostileText()},
        {"an accent after the letter it belongs to", QStringLiteral("Cafe"),
         QString::fromUtf16(u"\u0301 au lait ") + hostileText(200)},
    };
    run([&](Dialog& d) {
        for (const Field& f : kFields) {
            for (const Offer& o : offers) {
                SCOPED_TRACE(std::string(f.what) + ", " + o.what);
                SetDlgItemText(d.hwnd(), f.id, o.start.toLatin1().constData());
                enterBy(way, d.widget(f.id), o.text);
                d.settle();
                const QString expected = expectedResult(way, o.start, o.text, roomOf(d, f));
                EXPECT_GT(expected.size(), o.start.size()); // the case enters something
                expectStoredAsShown(d, f.id, expected);
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(TextEntry, EveryWay, ::testing::ValuesIn(allWays()),
                         [](const ::testing::TestParamInfo<Way>& way) { return std::string(wayName(way.param)); });

// A typed key that the edit cannot hold is refused as a key past the limit is, and typing goes on.
TEST_F(TextEntry, TypedKeysOfCharactersWithoutAByteAreRefused) {
    run([](Dialog& d) {
        for (int id : {IDLIMITED, IDNOTES}) {
            SCOPED_TRACE(id);
            SetDlgItemText(d.hwnd(), id, "");
            enterBy(Way::Typing, d.widget(id), QString::fromUtf16(u"a\U0001F600b\u4E2D\u0007c\u0301e\u0301"));
            EXPECT_EQ(d.text(id), "abc\xE9"); // no Windows-1252 character is c with an acute accent
        }
    });
}

// A paste in place of a selection has the selection's room as well; a paste of which nothing can
// enter leaves the text and its selection as they were.
TEST_F(TextEntry, APasteReplacesTheSelectionWithWhatFitsOrLeavesItAlone) {
    struct Case {
        int id;
        const char* start;
        WORD selFrom, selTo;
        const char16_t* pasted;
        const char* after;
    } cases[] = {
        {IDLIMITED, "AAAAAAAAAAAAAAAAAAA", 2, 7, u"0123456789", "AA01234AAAAAAAAAAAA"},
        {IDLIMITED, "AAAAAAAAAAAAAAAAAAA", 2, 7, u"\U0001F600\u4E2D", "AAAAAAAAAAAAAAAAAAA"},
        {IDLIMITED, "AAAAAAAAAAAAAAAAAAA", 19, 19, u"more", "AAAAAAAAAAAAAAAAAAA"},
        {IDNOTES, "one\r\ntwo", 3, 3, u"\r\n\r\nthree", "one\r\n\r\nthree\r\ntwo"},
    };
    run([&](Dialog& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.start);
            SetDlgItemText(d.hwnd(), c.id, c.start);
            if (c.id == IDNOTES) {
                SendDlgItemMessage(d.hwnd(), c.id, EM_LIMITTEXT, 20, 0);
            }
            d.widget(c.id)->setFocus();
            SendDlgItemMessage(d.hwnd(), c.id, EM_SETSEL, 0, MAKELONG(c.selFrom, c.selTo));
            QGuiApplication::clipboard()->setText(QString::fromUtf16(c.pasted));
            QTest::keyClick(d.widget(c.id), Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(d.text(c.id), c.after);
            const LRESULT sel = SendDlgItemMessage(d.hwnd(), c.id, EM_GETSEL, 0, 0);
            if (std::string(c.after) == c.start) {
                EXPECT_EQ(LOWORD(static_cast<DWORD>(sel)), c.selFrom);
                EXPECT_EQ(HIWORD(static_cast<DWORD>(sel)), c.selTo);
            }
        }
    });
}

// A drag from another program may remove what it dragged only when all of it entered: a drop that
// took part of it is a copy, one that took none is refused, and the source keeps its text.
TEST_F(TextEntry, ADropThatTakesOnlyPartLeavesTheSourceItsText) {
    struct Case {
        int id;
        const char* start;
        const char16_t* dropped;
        Qt::DropAction action;
    } cases[] = {
        {IDLIMITED, "", u"Short", Qt::MoveAction},
        {IDLIMITED, "", u"Thirty characters, cut at 19", Qt::CopyAction},
        {IDLIMITED, "", u"Two\nlines", Qt::CopyAction},
        {IDLIMITED, "", u"\U0001F600", Qt::IgnoreAction},
        {IDLIMITED, "AAAAAAAAAAAAAAAAAAA", u"full", Qt::IgnoreAction},
        {IDNOTES, "", u"Two\nlines", Qt::MoveAction},
        {IDNOTES, "", u"tab\there", Qt::CopyAction},
    };
    run([&](Dialog& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(utf8(QString::fromUtf16(c.dropped)));
            SetDlgItemText(d.hwnd(), c.id, c.start);
            EXPECT_EQ(dropText(d.widget(c.id), QString::fromUtf16(c.dropped)), c.action);
        }
    });
}

} // namespace
