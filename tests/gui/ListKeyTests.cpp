// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard and the highlight of list boxes, and the dropped list of a drop-down box, in dialog
// 900 ("Every Control": list box 903, drop-down box 904 of 56 x 60 dialog units).
#include "GuiTestSupport.h"

#include "platform/gdi/Surface.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>

#include <string>

using namespace guitest;
namespace automation = platform::automation;
using automation::Dialog;

namespace {

std::vector<WORD>& listNotes() {
    static std::vector<WORD> notes;
    return notes;
}

// Fills both lists with 30 places, "Place 10" to "Place 39", so that both scroll.
BOOL placesProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        for (int i = 10; i < 40; ++i) {
            std::string place = "Place " + std::to_string(i);
            SendDlgItemMessage(dlg, 903, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(place.c_str()));
            SendDlgItemMessage(dlg, 904, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(place.c_str()));
        }
        return TRUE;
    }
    if (msg == WM_COMMAND && wParam == 903) {
        listNotes().push_back(HIWORD(static_cast<DWORD>(lParam)));
    }
    if (msg == WM_CLOSE) {
        EndDialog(dlg, 0);
    }
    return msg == WM_INITDIALOG || msg == WM_COMMAND || msg == WM_CLOSE;
}

class ListKeys : public MainWindowTest {
protected:
    void SetUp() override {
        listNotes().clear();
        MainWindowTest::SetUp();
    }
    void run(std::function<void(Dialog&)> act) {
        runDialog(900, &placesProc, [act = std::move(act)](Dialog& d) {
            act(d);
            d.closeWindow();
        });
    }
};

// The inside of the first item, within the dotted frame that marks the keyboard's item.
QRect firstItemRect(QAbstractItemView* list) { return list->visualRect(list->model()->index(0, 0)); }
QImage firstItem(QAbstractItemView* list) {
    return list->viewport()->grab(firstItemRect(list).adjusted(1, 1, -1, -1)).toImage();
}

} // namespace

TEST_F(ListKeys, NothingSelectedShowsNoHighlightAndAnArrowSelectsTheFirst) {
    for (int key : {Qt::Key_Down, Qt::Key_Up}) {
        SCOPED_TRACE(key == Qt::Key_Down ? "Down" : "Up");
        listNotes().clear();
        run([&](Dialog& d) {
            auto* list = qobject_cast<QAbstractItemView*>(d.widget(903));
            ASSERT_NE(list, nullptr);
            d.settle();
            QImage unfocused = firstItem(list);
            QRect whole = firstItemRect(list);
            QImage wholeUnfocused = list->viewport()->grab(whole).toImage();
            SetFocus(GetDlgItem(d.hwnd(), 903)); // as the dialog manager gives a first tab stop the focus
            d.settle();
            ASSERT_TRUE(list->hasFocus());
            EXPECT_EQ(firstItem(list), unfocused); // no item filled as if chosen
            EXPECT_NE(list->viewport()->grab(whole).toImage(), wholeUnfocused); // its dotted frame shows
            EXPECT_EQ(d.currentItem(903), -1);

            d.pressKey(key);
            d.settle();
            EXPECT_EQ(d.currentItem(903), 0);
            EXPECT_EQ(listNotes(), std::vector<WORD>{LBN_SELCHANGE});
            EXPECT_NE(firstItem(list), unfocused); // the chosen item shows chosen
            d.pressKey(Qt::Key_Down);
            d.settle();
            EXPECT_EQ(d.currentItem(903), 1);

            // Taken back to nothing chosen, the list starts from the first item again.
            SendDlgItemMessage(d.hwnd(), 903, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            d.settle();
            EXPECT_EQ(d.currentItem(903), -1);
            d.pressKey(Qt::Key_Down);
            d.settle();
            EXPECT_EQ(d.currentItem(903), 0);
        });
    }
}

TEST_F(ListKeys, TheDroppedListOfADropDownBoxIsAsHighAsItsTemplateSaysAndScrolls) {
    run([](Dialog& d) {
        auto* combo = qobject_cast<QComboBox*>(d.widget(904));
        ASSERT_NE(combo, nullptr);
        // The template's 60 dialog units down to the box's foot, in the dialog font's pixels (the box
        // at 46 units).
        QSize units = platform::gdi::averageCharSize(platform::gdi::templateFont("Helv", 8));
        int listHeight = 106 * units.height() / 8 - 46 * units.height() / 8 - combo->height();
        combo->showPopup();
        d.settle();
        QWidget* popup = combo->view()->window();
        ASSERT_TRUE(popup->isVisible());
        int row = combo->view()->sizeHintForRow(0);
        EXPECT_LE(popup->height(), listHeight + 8); // the template's list, give or take the frame
        EXPECT_GE(popup->height(), listHeight - row - 8);
        EXPECT_TRUE(combo->view()->verticalScrollBar()->isVisible());
        // Below the closed box, not over it.
        EXPECT_GE(popup->geometry().top(), combo->mapToGlobal(QPoint(0, combo->height())).y() - 2);
        combo->hidePopup();
        d.settle();
    });
}
