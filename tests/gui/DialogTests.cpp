// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs from the tests' templates, driven through the automation interface: every kind of
// control, the keyboard rules, nesting, EndDialog of an outer dialog, a quit inside a nested loop,
// blocking of the owner and the colour request.
#include "GuiTestSupport.h"

#include "platform/gui/Host.h"
#include "platform/gdi/Surface.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>

using namespace guitest;
namespace automation = platform::automation;
using automation::Dialog;

namespace {

// What the dialog procedure of template 900 saw.
struct Record {
    // Entries stay in order of arrival, and tests clear the list when they need the commands of
    // one step alone.
    std::vector<std::pair<int, WORD>> commands; // id, notification
    std::vector<std::pair<UINT, HWND>> scrolls;
    std::vector<std::string> notes;
    int initDialogs = 0;
    // The wParam of WM_INITDIALOG, which names the control about to get the focus.
    HWND initFocus = 0;
};
// Dialog procedures are plain functions without captures, so they and the tests meet in this one
// static object. SetUp resets it before each test.
Record& record() {
    static Record r;
    return r;
}

// Deliberately unsorted and in mixed case, so that the list and the drop-down have to do the
// ordering themselves.
const char* const kPlaces[] = {"Portland", "New York", "port st. lucie", "Newport", "Newark"};

// The procedure behind template 900. It records what arrives and reacts just enough for the tests:
// 905 and 906 are checked, 909 copies the edit's text, 911 opens the nested dialog and a close
// request ends it with 7. Other commands are recorded and leave the dialog open.
BOOL everyControlProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        ++record().initDialogs;
        record().initFocus = static_cast<HWND>(wParam);
        for (const char* place : kPlaces) {
            SendDlgItemMessage(dlg, 903, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(place));
            SendDlgItemMessage(dlg, 904, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(place));
        }
        SetDlgItemText(dlg, 901, "Hello");
        return TRUE;
    case WM_COMMAND: {
        // Messages have the 16-bit layout: wParam is the control's id, and the notification code
        // is the high word of lParam.
        WORD code = HIWORD(static_cast<DWORD>(lParam));
        record().commands.emplace_back(wParam, code);
        if (wParam == 905 || wParam == 906) {
            // Checks the button that was clicked and clears the other one of the pair.
            CheckRadioButton(dlg, 905, 906, wParam);
        } else if (wParam == 909) {
            // Four bytes hold three characters and the terminator, so "Springfield" arrives as
            // "Spr".
            char cut[4];
            GetDlgItemText(dlg, 901, cut, sizeof cut);
            record().notes.push_back(cut);
        } else if (wParam == 911) {
            // DialogBox returns only when the inner dialog is over, so the note is added late:
            // "nested 31" after button 931, or "nested -1" when a quit ended the loop. Until then
            // the outer procedure stays inside this WM_COMMAND.
            record().notes.push_back("nested " + std::to_string(DialogBox(platform::currentInstance(), "nested", dlg,
                                                                          [](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
                                                                              if (m == WM_COMMAND && w == 931) {
                                                                                  EndDialog(d, 31);
                                                                              }
                                                                              return m == WM_INITDIALOG;
                                                                          })));
        }
        return TRUE;
    }
    case WM_VSCROLL:
        // Here the code of the step is in wParam, and the high word of lParam holds the window of
        // the arrow pair.
        record().scrolls.emplace_back(static_cast<UINT>(wParam), static_cast<HWND>(HIWORD(static_cast<DWORD>(lParam))));
        return TRUE;
    case WM_CLOSE:
        // This 7 is the result a test gets from runEvery after closeWindow, which tells a regular
        // close from the -1 of a dialog that was cut short.
        EndDialog(dlg, 7);
        return TRUE;
    default:
        return FALSE;
    }
}

// Looks through all commands recorded since the last clear, whatever their order or number.
bool sawCommand(int id, WORD code) {
    for (auto [i, c] : record().commands) {
        if (i == id && c == code) {
            return true;
        }
    }
    return false;
}

class Dialogs : public MainWindowTest {
protected:
    void SetUp() override {
        // Reset before the base class sets up its window, so that nothing from the previous test
        // is left in the record.
        record() = Record{};
        MainWindowTest::SetUp();
    }
    // Opens template 900, lets act drive it and returns the dialog's result. An act has to end the
    // dialog itself, in most tests with closeWindow.
    int runEvery(std::function<void(Dialog&)> act) { return runDialog(900, &everyControlProc, std::move(act)); }
};

TEST_F(Dialogs, ShowsEveryKindOfControlAsItsQtWidget) {
    int result = runEvery([](Dialog& d) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.caption(), "Every Control");
        // qobject_cast gives a null pointer for a widget of another class, so these checks test
        // the class as well as the presence of the control.
        EXPECT_NE(qobject_cast<QLineEdit*>(d.widget(901)), nullptr);
        EXPECT_NE(qobject_cast<QPlainTextEdit*>(d.widget(902)), nullptr);
        EXPECT_NE(qobject_cast<QListView*>(d.widget(903)), nullptr);
        EXPECT_NE(qobject_cast<QComboBox*>(d.widget(904)), nullptr);
        EXPECT_NE(qobject_cast<QRadioButton*>(d.widget(905)), nullptr);
        EXPECT_NE(qobject_cast<QLabel*>(d.widget(907)), nullptr);
        EXPECT_TRUE(qobject_cast<QLabel*>(d.widget(907))->wordWrap());
        // The multi-line edit keeps its selection visible without the focus, as its template says.
        QPalette edit = d.widget(902)->palette();
        EXPECT_NE(edit.color(QPalette::Inactive, QPalette::Highlight), edit.color(QPalette::Inactive, QPalette::Base));
        EXPECT_NE(qobject_cast<QPushButton*>(d.widget(909)), nullptr);
        EXPECT_TRUE(qobject_cast<QPushButton*>(d.widget(910))->isDefault());
        EXPECT_EQ(d.widget(912), nullptr);
        EXPECT_EQ(qobject_cast<QPushButton*>(d.widget(909))->text(), QStringLiteral("&Apply"));
        EXPECT_EQ(d.text(901), "Hello");
        EXPECT_EQ(d.widget(901)->accessibleName(), QStringLiteral("Name:")); // named by its label
        // The handle was recorded while WM_INITDIALOG ran, before this handler got the dialog.
        EXPECT_EQ(record().initFocus, GetDlgItem(d.hwnd(), 901)); // the first tab stop
        d.closeWindow();
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(record().initDialogs, 1);
}

TEST_F(Dialogs, SortsListsByTextIgnoringCaseAndStartsWithNothingChosen) {
    // Compared without case, the space decides two places: "New York" comes before "Newark" and
    // "port st. lucie" before "Portland".
    std::vector<std::string> expected = {"New York", "Newark", "Newport", "port st. lucie", "Portland"};
    runEvery([&](Dialog& d) {
        EXPECT_EQ(d.items(903), expected);
        EXPECT_EQ(d.items(904), expected);
        // The list has no selection even with the keyboard focus; the drop-down shows nothing chosen.
        d.focus(903);
        d.settle();
        EXPECT_EQ(d.currentItem(903), -1);
        EXPECT_EQ(d.currentItem(904), -1);
        EXPECT_EQ(d.text(904), "");

        // Positions count in the sorted list: 2 is "Newport", though the third place added was
        // "port st. lucie".
        d.clickItem(903, 2);
        d.settle();
        EXPECT_EQ(d.currentItem(903), 2);
        EXPECT_TRUE(sawCommand(903, LBN_SELCHANGE));
        char text[64] = {};
        // LB_GETTEXT returns the length without the terminator, 7 for "Newport".
        EXPECT_EQ(SendDlgItemMessage(d.hwnd(), 903, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text)), 7);
        EXPECT_STREQ(text, "Newport");

        d.doubleClickItem(903, 4);
        d.settle();
        EXPECT_TRUE(sawCommand(903, LBN_DBLCLK));
        EXPECT_EQ(d.currentItem(903), 4);

        d.chooseItem(904, 1);
        d.settle();
        EXPECT_EQ(d.text(904), "Newark");
        EXPECT_TRUE(sawCommand(904, CBN_SELCHANGE));
        d.closeWindow();
    });
}

TEST_F(Dialogs, RadioButtonsAreCheckedOnlyByTheDialog) {
    runEvery([](Dialog& d) {
        EXPECT_FALSE(d.checked(905));
        // The click leaves its command in the queue. The procedure sees it when settle runs the
        // messages, which is why the check is tested both before and after that call.
        d.click(905);
        // The click reports to the procedure; the check comes from its CheckRadioButton.
        EXPECT_FALSE(d.checked(905));
        d.settle();
        EXPECT_TRUE(sawCommand(905, BN_CLICKED));
        EXPECT_TRUE(d.checked(905));
        // Checking 906 has to clear 905 as well, since CheckRadioButton covers the range 905 to
        // 906.
        d.click(906);
        d.settle();
        EXPECT_FALSE(d.checked(905));
        EXPECT_TRUE(d.checked(906));
        d.click(906); // clicking the checked one again leaves it checked
        d.settle();
        EXPECT_TRUE(d.checked(906));
        d.closeWindow();
    });
}

TEST_F(Dialogs, SetsTextsAndCutsThemToTheBuffer) {
    runEvery([](Dialog& d) {
        d.setText(901, "Springfield");
        EXPECT_EQ(d.text(901), "Springfield");
        // Button 909 makes the procedure read the edit into its 4-byte buffer and note the result.
        d.click(909);
        d.settle();
        EXPECT_EQ(record().notes, (std::vector<std::string>{"Spr"}));
        // A buffer of one byte has room for the terminator alone: the count is 0 and the 'x' is
        // overwritten.
        char one[1] = {'x'};
        EXPECT_EQ(GetDlgItemText(d.hwnd(), 901, one, 1), 0);
        EXPECT_EQ(one[0], '\0');
        SetDlgItemText(d.hwnd(), 907, "Shown as given");
        EXPECT_EQ(qobject_cast<QLabel*>(d.widget(907))->text(), QStringLiteral("Shown as given"));
        d.closeWindow();
    });
}

TEST_F(Dialogs, Windows1252TextRoundTripsThroughEdits) {
    // In Windows-1252 these bytes are an e acute, curly quotes, an e grave, the euro sign and one
    // half. The literal is split after \x93 because the following C is a hexadecimal digit and
    // would be read as part of the escape.
    const std::string text = "Caf\xE9 \x93" "Cr\xE8" "me\x94 \x80\xBD";
    runEvery([&](Dialog& d) {
        d.setText(901, text); // typed
        EXPECT_EQ(d.text(901), text);
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.widget(901))->text(),
                  QString::fromUtf16(u"Caf\u00E9 \u201CCr\u00E8me\u201D \u20AC\u00BD"));
        SetDlgItemText(d.hwnd(), 901, text.c_str()); // set by the program
        EXPECT_EQ(d.text(901), text);

        // A multi-line edit exchanges line breaks as CR LF; Enter in it breaks the line.
        SetDlgItemText(d.hwnd(), 902, "one\r\ntwo");
        // The Qt widget keeps a bare LF, and the CR is put back when the text is read through the
        // dialog, as the next check shows.
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(d.widget(902))->toPlainText(), QStringLiteral("one\ntwo"));
        EXPECT_EQ(d.text(902), "one\r\ntwo");
        d.setText(902, "a\r\n\xE9");
        EXPECT_EQ(d.text(902), "a\r\n\xE9");
        d.focus(902);
        // Cleared so that the two checks below see nothing but the commands that Enter causes.
        record().commands.clear();
        d.pressEnter();
        d.settle();
        EXPECT_FALSE(sawCommand(910, BN_CLICKED));
        EXPECT_FALSE(sawCommand(IDOK, 0));
        EXPECT_EQ(d.text(902).find("\r\n"), 1u);
        d.closeWindow();
    });
}

TEST_F(Dialogs, OneLineEditsDoNotScrollSideways) {
    runEvery([](Dialog& d) {
        // W is a wide letter, so 60 of them are more than the box can show, and typing must stop
        // somewhere between 4 and 59 characters.
        std::string typed(60, 'W');
        d.setText(901, typed);
        std::string kept = d.text(901);
        EXPECT_GT(kept.size(), 3u);
        EXPECT_LT(kept.size(), typed.size()); // typing stopped when the box was full
        auto* edit = qobject_cast<QLineEdit*>(d.widget(901));
        // The kept text must fit the widget's width in the edit's own font, or the edit would have
        // to scroll to show its end.
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width());
        // The program may set a longer text; the user cannot type it.
        SetDlgItemText(d.hwnd(), 901, typed.c_str());
        // SetDlgItemText is not bound by the width: all 60 letters are there, though fewer could
        // be typed.
        EXPECT_EQ(d.text(901), typed);
        d.closeWindow();
    });
}

TEST_F(Dialogs, EnterAndEscapeGiveCommandsAndTheDialogStaysOpen) {
    // A row gives the control with the focus, the key pressed and the id of the command that must
    // follow.
    struct Case {
        int focusId;
        int key;
        int command;
        bool withControl;
    } cases[] = {
        {901, Qt::Key_Return, 910, true},      // an edit: the default push button
        {909, Qt::Key_Return, 909, true},      // a push button with the focus: its own command
        {903, Qt::Key_Enter, 910, true},       // the keypad's Enter, from a list
        {901, Qt::Key_Escape, IDCANCEL, false}, // no control of id 2
    };
    runEvery([&](Dialog& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.focusId);
            // Cleared before the focus moves, so the count of 1 below also requires that the
            // change of focus adds no command of its own.
            record().commands.clear();
            d.focus(c.focusId);
            d.pressKey(c.key);
            d.settle();
            ASSERT_EQ(record().commands.size(), 1u);
            EXPECT_EQ(record().commands[0].first, c.command);
            // The procedure records these commands but calls EndDialog for none of them, so
            // neither key may close the dialog by itself.
            EXPECT_TRUE(d.isOpen());
            EXPECT_TRUE(d.isVisible());
        }
        d.closeWindow();
    });
}

TEST_F(Dialogs, EnterWithoutADefaultButtonIsIdOkWithNoControl) {
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    // A lambda used as a dialog procedure cannot capture, so it reaches the local vector through
    // this static pointer. It is set anew on each run and is valid only while the test runs.
    static std::vector<std::pair<WPARAM, LPARAM>>* out;
    out = &commands;
    // The handler is registered first because DialogBox does not return until the dialog has
    // ended. The handler runs inside that call.
    automation::onDialog({920, {}, {}}, [](Dialog& d) {
        d.focus(921);
        d.pressEnter();
        d.pressEscape();
        d.settle();
        EXPECT_TRUE(d.isOpen());
        d.click(922);
    });
    int result = DialogBox(0, MAKEINTRESOURCE(920), main, [](HWND d, UINT m, WPARAM w, LPARAM l) -> BOOL {
        if (m == WM_COMMAND) {
            out->emplace_back(w, l);
            if (w == 922) {
                EndDialog(d, 22);
            }
        }
        return m == WM_INITDIALOG || m == WM_COMMAND;
    });
    EXPECT_EQ(result, 22);
    ASSERT_EQ(commands.size(), 3u);
    // An lParam of 0 means that no control stands behind the command, unlike the click on 922,
    // where only the id is compared.
    EXPECT_EQ(commands[0], (std::pair<WPARAM, LPARAM>{IDOK, 0}));
    EXPECT_EQ(commands[1], (std::pair<WPARAM, LPARAM>{IDCANCEL, 0}));
    EXPECT_EQ(commands[2].first, 922);
}

TEST_F(Dialogs, TheArrowPairSendsLineUpAndLineDownFromItsWindow) {
    runEvery([](Dialog& d) {
        // One press of an arrow gives two messages, the step and then SB_ENDSCROLL, so the two
        // presses make four entries.
        d.pressUpper(908);
        d.pressLower(908);
        d.settle();
        HWND arrows = GetDlgItem(d.hwnd(), 908);
        std::vector<std::pair<UINT, HWND>> expected = {
            {SB_LINEUP, arrows}, {SB_ENDSCROLL, arrows}, {SB_LINEDOWN, arrows}, {SB_ENDSCROLL, arrows}};
        EXPECT_EQ(record().scrolls, expected);
        EXPECT_EQ(GetWindowWord(arrows, GWW_ID), 908);

        // Held down, an arrow repeats its step until it is released.
        record().scrolls.clear();
        d.pressUpper(908, 800);
        d.settle();
        // Three entries mean at least two steps and the closing SB_ENDSCROLL. The loop checks all
        // but the last one, which must be the end.
        ASSERT_GE(record().scrolls.size(), 3u);
        for (std::size_t i = 0; i + 1 < record().scrolls.size(); ++i) {
            EXPECT_EQ(record().scrolls[i].first, SB_LINEUP);
        }
        EXPECT_EQ(record().scrolls.back().first, SB_ENDSCROLL);
        d.closeWindow();
    });
}

TEST_F(Dialogs, AltWithTheUnderlinedLetterPressesThatButton) {
    runEvery([](Dialog& d) {
        // The focus is in the edit, so the test also shows that Alt with G goes to the button and
        // not into the text.
        d.focus(901);
        d.pressKey(Qt::Key_G, Qt::AltModifier);
        // Qt shows the press for a moment before the click.
        EXPECT_TRUE(automation::runUntil([] { return sawCommand(910, BN_CLICKED); }, 2000));
        d.closeWindow();
    });
}

// Values stacked in a group box, as the information windows show a record's list fields.
TEST_F(Dialogs, StackedControlsMeetAndSitInsideTheirGroupFrame) {
    automation::onDialog({940, {}, {}}, [](Dialog& d) {
        // Each of 941 to 943 is compared with its lower neighbour, the last one with 944.
        // QRect::bottom() is the last row inside the rectangle, hence the added 1: top 10 and
        // height 12 give bottom 21, and the next control starts at 22.
        for (int id = 941; id < 944; ++id) {
            SCOPED_TRACE(id);
            // Converted edge by edge: no gap and no overlap between neighbours.
            EXPECT_EQ(d.widget(id)->geometry().bottom() + 1, d.widget(id + 1)->geometry().top());
        }
        // The group box is found by its place: a point 2 pixels up and left of the first value
        // must lie in it and in no other child. A different widget there gives a null pointer and
        // ends the handler at the assertion.
        auto* group = qobject_cast<QGroupBox*>(d.window()->childAt(d.widget(941)->geometry().topLeft() - QPoint(2, 2)));
        ASSERT_NE(group, nullptr);
        QImage picture = group->grab().toImage();
        // The frame line, found down a column on the right, away from the title.
        QColor background = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        // Three pixels in from the right edge.
        int x = picture.width() - 3;
        int line = 0;
        // Goes down until a pixel is at least 24 darker than the middle of the box: with a
        // background lightness of 240 it stops at 216 or less. If no line is found, it ends at the
        // picture's height and the check on the title's middle fails.
        while (line < picture.height() && picture.pixelColor(x, line).lightness() > background.lightness() - 24) {
            ++line;
        }
        int textHeight = QFontMetrics(group->font()).height();
        EXPECT_LE(line, textHeight / 2 + 1) << "the frame line runs through the middle of the title";
        // The line was counted from the top of the group's own picture, so group->y() is added to
        // compare it with the value's position in the dialog.
        EXPECT_GT(d.widget(941)->y(), group->y() + line + 1) << "the first value is below the frame line";
        EXPECT_LT(d.widget(944)->geometry().bottom(), group->geometry().bottom() - 1);
        d.closeWindow();
    });
    DialogBox(0, MAKEINTRESOURCE(940), main, [](HWND dlg, UINT msg, WPARAM, LPARAM) -> BOOL {
        if (msg == WM_CLOSE) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        return msg == WM_INITDIALOG ? TRUE : FALSE;
    });
}

TEST_F(Dialogs, AreShownAtTheTemplatePlaceInTheirFontsDialogUnits) {
    automation::onDialog({900, {}, {}}, [this](Dialog& d) {
        // Template sizes are in dialog units, a quarter of the average character width across and
        // an eighth of its height down. With characters of 6 by 13 pixels the place 10, 20 becomes
        // 15, 32 and the size 160 by 150 becomes 240 by 243, fractions dropped.
        QSize units = platform::gdi::averageCharSize(platform::gdi::templateFont("Helv", 8));
        POINT origin{0, 0};
        // The template's place counts from the owner's client area, so its corner is turned into
        // screen coordinates and added.
        ClientToScreen(main, &origin);
        QWidget* w = d.window();
        EXPECT_EQ(w->pos(), QPoint(origin.x + 10 * units.width() / 4, origin.y + 20 * units.height() / 8));
        EXPECT_EQ(w->size(), QSize(160 * units.width() / 4, 150 * units.height() / 8));
        EXPECT_EQ(d.widget(903)->geometry(),
                  QRect(100 * units.width() / 4, 2 * units.height() / 8, 56 * units.width() / 4, 40 * units.height() / 8));

        // The system font's base units are never smaller than those of Helv 8.
        LONG base = GetDialogBaseUnits();
        EXPECT_GE(LOWORD(static_cast<DWORD>(base)), units.width());
        EXPECT_GE(HIWORD(static_cast<DWORD>(base)), units.height());

        // Moved and sized in screen pixels, as the program does for a place on the left of the map.
        SetWindowPos(d.hwnd(), 0, 350, 24, 130 * LOWORD(static_cast<DWORD>(base)) / 4,
                     178 * HIWORD(static_cast<DWORD>(base)) / 8, SWP_NOZORDER);
        RECT r;
        // The position read back must be the one given to SetWindowPos, so both use the same outer
        // corner of the window.
        GetWindowRect(d.hwnd(), &r);
        EXPECT_EQ(r.left, 350);
        EXPECT_EQ(r.top, 24);
        d.closeWindow();
    });
    DialogBox(0, MAKEINTRESOURCE(900), main, &everyControlProc);
}

TEST_F(Dialogs, NestedDialogsKeepTheMapRepainting) {
    int paintsBefore = 0;
    // BeginPaint and EndPaint mark the window as drawn. Without them WM_PAINT would come again and
    // again, and the exact count below could not hold. Other messages are left alone by returning
    // nullopt.
    setReaction([](HWND w, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(w, &ps);
            EndPaint(w, &ps);
            return 0;
        }
        return std::nullopt;
    });
    // The dialog is opened as "nested" and matched here as "NESTED", so template names are
    // compared without regard to case.
    automation::onDialog({-1, "NESTED", {}}, [&](Dialog& inner) {
        EXPECT_EQ(inner.caption(), "Inner");
        // Counted just before the invalidation, so that paints from the opening of the two dialogs
        // do not matter. The map must be painted exactly once while both are up.
        paintsBefore = static_cast<int>(seenOf(WM_PAINT).size());
        InvalidateRect(main, nullptr, FALSE);
        inner.settle();
        EXPECT_EQ(static_cast<int>(seenOf(WM_PAINT).size()), paintsBefore + 1);
        inner.click(931);
    });
    int result = runEvery([](Dialog& outer) {
        // The click only queues the command. The inner dialog opens, is handled and ends within
        // the settle that follows.
        outer.click(911);
        outer.settle(); // runs the nested dialog to its end
        EXPECT_TRUE(outer.isOpen());
        outer.closeWindow();
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(record().notes, (std::vector<std::string>{"nested 31"}));
}

TEST_F(Dialogs, EndDialogOfTheOuterDialogWhileTheInnerRuns) {
    HWND outerDialog = 0;
    bool outerVisibleAfterEnd = true;
    automation::onDialog({-1, "nested", {}}, [&](Dialog& inner) {
        // Ending the outer dialog hides it and stores its result, but its loop can only return
        // after the inner DialogBox does. The results therefore come out as 31 for the inner and
        // then 5 for the outer.
        EndDialog(outerDialog, 5);
        outerVisibleAfterEnd = IsWindowVisible(outerDialog);
        EXPECT_TRUE(inner.isOpen());
        inner.settle();
        EXPECT_TRUE(inner.isOpen()); // the inner loop goes on
        inner.click(931);
    });
    int result = runEvery([&](Dialog& outer) {
        // The inner handler needs this handle, so it is stored before the click that opens the
        // inner dialog.
        outerDialog = outer.hwnd();
        outer.click(911);
    });
    EXPECT_FALSE(outerVisibleAfterEnd); // hidden at once
    EXPECT_EQ(result, 5);
    EXPECT_EQ(record().notes, (std::vector<std::string>{"nested 31"}));
}

TEST_F(Dialogs, ADialogDestroyedWhileItsLoopRunsEndsTheLoop) {
    // The window goes without an EndDialog, so there is no result to hand back and DialogBox gives
    // -1.
    automation::onDialog({920, {}, {}}, [](Dialog& d) { DestroyWindow(d.hwnd()); });
    EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(920), main, [](HWND, UINT m, WPARAM, LPARAM) -> BOOL {
                  return m == WM_INITDIALOG;
              }),
              -1);
    automation::click(main, 10, 10); // the owner takes input again
    // The click reaches the owner through the message queue, so the test has to run messages until
    // it arrives.
    ASSERT_TRUE(runUntil([] { return !seenOf(WM_LBUTTONDOWN).empty(); }));
}

TEST_F(Dialogs, EndWhenTheirOwnerIsDestroyed) {
    automation::onDialog({920, {}, {}}, [this](Dialog& d) {
        // A dialog belongs to its owner and is destroyed with it. That has already happened when
        // DestroyWindow returns, and the loop then ends with -1.
        DestroyWindow(main);
        EXPECT_FALSE(d.isOpen());
    });
    EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(920), main, [](HWND, UINT m, WPARAM, LPARAM) -> BOOL {
                  return m == WM_INITDIALOG;
              }),
              -1);
}

TEST_F(Dialogs, AQuitInsideANestedLoopEndsEveryLoopAndStaysQueued) {
    // The inner loop takes the quit first and gives -1, which the outer procedure notes. The outer
    // loop then meets the same quit and gives -1 too, so the quit has to survive both.
    automation::onDialog({-1, "nested", {}}, [](Dialog&) { PostQuitMessage(3); });
    int result = runEvery([](Dialog& outer) { outer.click(911); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(record().notes, (std::vector<std::string>{"nested -1"}));

    // A dialog started while the quit is pending returns at once, without opening.
    EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(900), main, &everyControlProc), -1);
    // Still 1 from the first dialog: the second one did not even get its WM_INITDIALOG.
    EXPECT_EQ(record().initDialogs, 1);

    MSG msg{};
    // GetMessage returns FALSE for the quit, and the exit code 3 has come through both loops
    // unchanged.
    EXPECT_EQ(GetMessage(&msg, 0, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 3);
}

TEST_F(Dialogs, BlockTheOwnersInputWhileUp) {
    automation::onDialog({920, {}, {}}, [this](Dialog& d) {
        // Three ways in are tried while the dialog is up: the mouse, a menu command and a close of
        // the frame. None may leave a message with the owner, even after settle has run the queue.
        automation::click(main, 10, 10);
        automation::chooseMenuCommand(main, 701);
        platform::gui::host(main)->frame->close();
        d.settle();
        EXPECT_TRUE(seenOf(WM_LBUTTONDOWN).empty());
        EXPECT_TRUE(seenOf(WM_COMMAND).empty());
        EXPECT_TRUE(seenOf(WM_CLOSE).empty());
        d.click(922);
    });
    DialogBox(0, MAKEINTRESOURCE(920), main, [](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_COMMAND && w == 922) {
            EndDialog(d, 0);
        }
        return TRUE;
    });
    // The same click gets through once DialogBox has returned, so the block is lifted with the end
    // of the dialog.
    automation::click(main, 10, 10);
    ASSERT_TRUE(runUntil([] { return !seenOf(WM_LBUTTONDOWN).empty(); }));
}

TEST_F(Dialogs, InputThatWaitedWhileADialogOpenedIsDropped) {
    int presses = 0;
    // -1 stands for a dialog not yet closed, and the wait at the end goes on until the value
    // changes.
    int pressesWhenClosed = -1;
    setReaction([&](HWND w, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Only button presses are counted, and only the first opens a dialog, so a second press
        // that did get through would raise the count without opening another.
        if (msg == WM_LBUTTONDOWN && ++presses == 1) {
            automation::onDialog({920, {}, {}}, [](Dialog& d) {
                d.settle();
                d.click(922);
            });
            DialogBox(0, MAKEINTRESOURCE(920), w, [](HWND d, UINT m, WPARAM wp, LPARAM) -> BOOL {
                if (m == WM_COMMAND && wp == 922) {
                    EndDialog(d, 0);
                }
                return TRUE;
            });
            // Taken right after DialogBox returns and still within the first press. A second press
            // delivered during the dialog's loop would make it 2.
            pressesWhenClosed = presses;
            return 0;
        }
        return std::nullopt;
    });
    // A double click on the map: both presses wait in the queue before the first is handled; the
    // second must not reach the map while the dialog the first opened is up.
    automation::click(main, 10, 10);
    automation::click(main, 10, 10);
    ASSERT_TRUE(runUntil([&] { return pressesWhenClosed >= 0; }));
    EXPECT_EQ(pressesWhenClosed, 1);
}

// A chain: the first dialog posts itself the close request and runs the next one from its command;
// the owner stays blocked across the hand-over.
TEST_F(Dialogs, TheOwnerStaysBlockedAcrossAChainOfDialogs) {
    // The dialog procedures below cannot capture main, so they get the owner through this static.
    static HWND owner;
    owner = main;
    bool firstGone = false;
    automation::onDialog({920, {}, {}}, [](Dialog& first) { first.click(922); });
    automation::onDialog({-1, "nested", {}}, [&](Dialog& next) {
        next.settle(); // the first dialog's close request ends it
        // "Plain" is the caption of template 920. The check holds whether the first dialog is
        // hidden or gone, since IsWindowVisible is false for a window that does not exist.
        firstGone = !IsWindowVisible(FindWindow("Dialog", "Plain"));
        automation::click(owner, 10, 10);
        next.settle();
        EXPECT_TRUE(seenOf(WM_LBUTTONDOWN).empty());
        next.click(931);
    });
    DialogBox(0, MAKEINTRESOURCE(920), main, [](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_COMMAND && w == 922) {
            // The close request is posted, not sent, so it waits until the nested dialog's loop
            // fetches it. The first dialog thus ends while its own WM_COMMAND is still running,
            // and the next one has to keep the owner blocked.
            PostMessage(d, WM_CLOSE, 0, 0);
            DialogBox(0, "nested", owner, [](HWND n, UINT m2, WPARAM w2, LPARAM) -> BOOL {
                if (m2 == WM_COMMAND && w2 == 931) {
                    EndDialog(n, 0);
                }
                return TRUE;
            });
        } else if (m == WM_CLOSE) {
            EndDialog(d, 0);
        }
        return TRUE;
    });
    EXPECT_TRUE(firstGone);
}

TEST_F(Dialogs, TheColourRequestIsAppliedToTheControl) {
    // Static because the procedure returns it for the edit. It is deleted only after DialogBox has
    // returned, since the control paints with it until then.
    static HBRUSH white;
    white = CreateSolidBrush(RGB(255, 255, 255));
    automation::onDialog({920, {}, {}}, [](Dialog& d) {
        QPalette answered = d.widget(921)->palette();
        EXPECT_EQ(answered.color(QPalette::Text), QColor(0, 64, 128));
        EXPECT_EQ(answered.color(QPalette::Base), QColor(255, 255, 255));
        // The button's request was answered with FALSE, so the colours set for the edit must not
        // appear on it.
        QPalette unanswered = d.widget(922)->palette();
        EXPECT_NE(unanswered.color(QPalette::ButtonText), QColor(0, 64, 128));
        d.click(922);
    });
    static std::vector<UINT> kinds;
    DialogBox(0, MAKEINTRESOURCE(920), main, [](HWND d, UINT m, WPARAM w, LPARAM l) -> BOOL {
        // In this message wParam is the device context, the low word of lParam the control's
        // window and the high word its kind. Colours set on the context count only together with a
        // brush as the answer.
        if (m == WM_CTLCOLOR) {
            kinds.push_back(HIWORD(static_cast<DWORD>(l)));
            if (GetWindowWord(static_cast<HWND>(LOWORD(static_cast<DWORD>(l))), GWW_ID) == 921) {
                SetTextColor(static_cast<HDC>(w), RGB(0, 64, 128));
                SetBkColor(static_cast<HDC>(w), RGB(255, 255, 255));
                return static_cast<BOOL>(white);
            }
            return FALSE;
        }
        if (m == WM_COMMAND && w == 922) {
            EndDialog(d, 0);
        }
        return TRUE;
    });
    // One request for each of the two controls, the edit before the button.
    EXPECT_EQ(kinds, (std::vector<UINT>{CTLCOLOR_EDIT, CTLCOLOR_BTN}));
    DeleteObject(white);
}

TEST_F(Dialogs, TabMovesBetweenTabStopsOnly) {
    // Template order, tab stops only: the second radio button, the labels, the group box and the
    // arrows are passed over.
    const int order[] = {901, 902, 903, 904, 905, 909, 910, 911, 901};
    runEvery([&](Dialog& d) {
        d.focus(order[0]);
        // Starts at 1 because the focus is already on order[0]. The last entry is 901 again, which
        // checks that Tab goes round from the last stop to the first.
        for (std::size_t i = 1; i < std::size(order); ++i) {
            SCOPED_TRACE(order[i]);
            d.pressKey(Qt::Key_Tab);
            EXPECT_EQ(d.window()->focusWidget(), d.widget(order[i]));
        }
        d.closeWindow();
    });
}

TEST_F(Dialogs, ATemplateWithoutASystemMenuHasNoCloseBox) {
    bool withoutCloseBox = false;
    bool withCloseBox = false;
    automation::onDialog({-1, "nested", {}}, [&](Dialog& inner) {
        // Template "nested" has the close box and template 900 has not, so the two flags show that
        // the hint follows the template and is not the same for all dialogs.
        withCloseBox = inner.window()->windowFlags() & Qt::WindowCloseButtonHint;
        inner.click(931);
    });
    runEvery([&](Dialog& d) {
        withoutCloseBox = !(d.window()->windowFlags() & Qt::WindowCloseButtonHint);
        d.click(911);
        d.settle();
        d.closeWindow(); // the window manager's close still reaches the procedure
    });
    EXPECT_TRUE(withoutCloseBox);
    EXPECT_TRUE(withCloseBox);
}

TEST_F(Dialogs, TakeTheFontOfWmSetFont) {
    runEvery([](Dialog& d) {
        LOGFONT lf{};
        lf.lfHeight = 8;
        lf.lfWidth = 8;
        lf.lfWeight = 400;
        // The face is "Helv" in both fonts. The fixed pitch is what selects the monospaced family
        // for 901, while 902 keeps the proportional one.
        lf.lfPitchAndFamily = FIXED_PITCH;
        std::strcpy(lf.lfFaceName, "Helv");
        HFONT font = CreateFontIndirect(&lf);
        SendMessage(GetDlgItem(d.hwnd(), 901), WM_SETFONT, font, FALSE);
        EXPECT_EQ(d.widget(901)->font().family(), QStringLiteral("DejaVu Sans Mono"));
        // WM_GETFONT must give back the very handle that was set, not one for an equal font.
        EXPECT_EQ(static_cast<HFONT>(SendMessage(GetDlgItem(d.hwnd(), 901), WM_GETFONT, 0, 0)), font);
        EXPECT_EQ(d.widget(902)->font().family(), QStringLiteral("DejaVu Sans")); // the template's "Helv"
        d.closeWindow();
    });
}

TEST_F(Dialogs, PaintTheirOwnClientAreaUnderTheControls) {
    automation::onDialog({920, {}, {}}, [](Dialog& d) {
        d.settle(); // the first WM_PAINT
        // The red strip covers rows and columns 0 to 3, as FillRect leaves out the right and
        // bottom edges. The point 2, 2 is inside it, and 2, 12 is below it.
        EXPECT_EQ(automation::surfacePixel(d.hwnd(), 2, 2), RGB(255, 0, 0));
        EXPECT_NE(automation::surfacePixel(d.hwnd(), 2, 12), RGB(255, 0, 0));
        d.click(922);
    });
    DialogBox(0, MAKEINTRESOURCE(920), main, [](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(d, &ps);
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            RECT strip{0, 0, 4, 4};
            FillRect(dc, &strip, red);
            EndPaint(d, &ps);
            DeleteObject(red);
            return FALSE;
        }
        if (m == WM_COMMAND && w == 922) {
            EndDialog(d, 0);
        }
        return m == WM_INITDIALOG || m == WM_COMMAND;
    });
}

TEST_F(Dialogs, ADialogLeftOpenIsEndedAfterTheTimeLimit) {
    // The handler ends nothing, so the limit alone can close the dialog. It is shortened to keep
    // the wait brief and set back to 5000 after the dialog has ended.
    automation::setTimeLimitMs(200);
    automation::onDialog({920, {}, {}}, [](Dialog&) {}); // acts on nothing
    EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(920), main, [](HWND, UINT m, WPARAM, LPARAM) -> BOOL {
                  return m == WM_INITDIALOG;
              }),
              -1);
    automation::setTimeLimitMs(5000);
    // The forced end is reported as a problem as well as by the -1, so a forgotten dialog cannot
    // pass unnoticed.
    ASSERT_EQ(automation::problems().size(), 1u);
    EXPECT_NE(automation::problems()[0].find("time limit"), std::string::npos);
    automation::reset();
}

TEST_F(Dialogs, ADialogThatNoHandlerTakesEndsAtOnceUnderAutomation) {
    // No handler is registered here, and the procedure never ends the dialog. Automation ends it
    // with -1 and reports it by its caption.
    EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(920), main, [](HWND, UINT, WPARAM, LPARAM) -> BOOL { return TRUE; }), -1);
    ASSERT_EQ(automation::problems().size(), 1u);
    EXPECT_NE(automation::problems()[0].find("Plain"), std::string::npos);
    automation::reset();
    EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(4242), main, &everyControlProc), -1); // no such template
}

// Before the window manager has framed a dialog (while WM_INITDIALOG runs, before it is shown) and
// where it frames none, its rectangle is the classic frame around the client area: 1-pixel borders
// and a 20-pixel caption, as SetWindowPos counts the outer size.
TEST_F(Dialogs, TheirRectangleHoldsTheClassicFrameBeforeTheWindowManagerFramesThem) {
    static RECT atInit;
    static RECT clientAtInit;
    automation::onDialog({920, {}, {}}, [](Dialog& d) {
        RECT shown = {}, client = {};
        GetWindowRect(d.hwnd(), &shown);
        GetClientRect(d.hwnd(), &client);
        // One pixel of border on either side makes 2. The height adds 22: the two borders and the
        // caption of 20.
        EXPECT_EQ(shown.right - shown.left, client.right + 2);
        EXPECT_EQ(shown.bottom - shown.top, client.bottom + 22);
        // Sized by its outer size, it keeps that outer size.
        SetWindowPos(d.hwnd(), 0, 40, 30, 200, 100, SWP_NOZORDER);
        GetWindowRect(d.hwnd(), &shown);
        EXPECT_EQ(shown.left, 40);
        EXPECT_EQ(shown.top, 30);
        EXPECT_EQ(shown.right - shown.left, 200);
        EXPECT_EQ(shown.bottom - shown.top, 100);
        d.closeWindow();
    });
    DialogBox(0, MAKEINTRESOURCE(920), main, [](HWND d, UINT m, WPARAM, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            // Read while WM_INITDIALOG runs, before the dialog is shown, and kept in statics for
            // the checks after it has closed.
            GetWindowRect(d, &atInit);
            GetClientRect(d, &clientAtInit);
        }
        if (m == WM_CLOSE) {
            EndDialog(d, 0);
        }
        return m == WM_INITDIALOG || m == WM_CLOSE;
    });
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    EXPECT_EQ(atInit.left, origin.x); // template 920 at 0,0 of the owner's client area
    EXPECT_EQ(atInit.top, origin.y);
    // Without a client area of some height, the two sums below could hold for an empty window.
    EXPECT_GT(clientAtInit.bottom, 0);
    EXPECT_EQ(atInit.right - atInit.left, clientAtInit.right + 2);
    EXPECT_EQ(atInit.bottom - atInit.top, clientAtInit.bottom + 22);
}

} // namespace
