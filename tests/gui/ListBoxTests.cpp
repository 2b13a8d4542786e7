// SPDX-License-Identifier: GPL-3.0-or-later
// List boxes filled by the program: while hidden in WM_INITDIALOG (where the list takes its items in
// one batch), with a choice made before the dialog is shown, and while shown with the user's choice in
// it. What the program reads back and what the view shows must agree in every case.
#include "GuiTestSupport.h"

#include "platform/gui/Cp1252.h"
#include "platform/gui/TextOrder.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>

#include <algorithm>
#include <string>
#include <vector>

using namespace guitest;
namespace automation = platform::automation;
using automation::Dialog;

namespace {

constexpr int LIST = 903; // sorted, notifies, in template 900

std::function<void(HWND)>& initList() {
    static std::function<void(HWND)> f;
    return f;
}
std::vector<WORD>& listNotes() {
    static std::vector<WORD> notes;
    return notes;
}

BOOL listProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        if (initList()) {
            initList()(GetDlgItem(dlg, LIST));
        }
        return TRUE;
    case WM_COMMAND:
        if (wParam == LIST) {
            listNotes().push_back(HIWORD(static_cast<DWORD>(lParam)));
        }
        return TRUE;
    case WM_CLOSE:
        EndDialog(dlg, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT add(HWND list, const std::string& text) {
    return SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
std::string textAt(HWND list, int row) {
    char text[64] = {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    return text;
}
// What the view shows, row by row, as the program's bytes.
std::vector<std::string> shownItems(Dialog& d) {
    auto* view = qobject_cast<QAbstractItemView*>(d.widget(LIST));
    std::vector<std::string> shown;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        shown.push_back(platform::gui::toCp1252(view->model()->index(row, 0).data().toString()));
    }
    return shown;
}
int shownSelection(Dialog& d) {
    auto* view = qobject_cast<QAbstractItemView*>(d.widget(LIST));
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

class ListBoxes : public ::testing::Test {
  protected:
    void SetUp() override {
        automation::reset();
        listNotes().clear();
        main = makeMainWindow();
        ShowWindow(main, SW_SHOWNORMAL);
    }
    void TearDown() override {
        EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
        initList() = nullptr;
        DestroyWindow(main);
    }
    void run(std::function<void(HWND)> init, std::function<void(Dialog&)> act) {
        initList() = std::move(init);
        automation::onDialog({900, {}, {}}, std::move(act));
        DialogBox(platform::currentInstance(), MAKEINTRESOURCE(900), main, &listProc);
    }
    HWND main = 0;
};

// 300 names in a scattered order, with two that differ in letter case only and one with an accented
// capital; the reference order is a stable sort of the order they were added in.
std::vector<std::string> scatteredNames() {
    std::vector<std::string> names;
    for (int i = 0; i < 297; ++i) {
        const int k = i * 113 % 297;
        names.push_back({static_cast<char>('A' + k % 26), static_cast<char>('a' + k / 26),
                         static_cast<char>('a' + k * 7 % 26)});
    }
    names.insert(names.begin() + 40, "Twin");
    names.insert(names.begin() + 200, "TWIN");
    names.insert(names.begin() + 250, "\xC9vora");
    return names;
}

TEST_F(ListBoxes, AFillWhileHiddenIsShownWholeInOrder) {
    const std::vector<std::string> names = scatteredNames();
    std::vector<std::string> expected = names;
    std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return platform::gui::compareText(a, b) < 0;
    });
    std::unique_ptr<QAbstractItemModelTester> tester;
    run(
        [&](HWND list) {
            auto* view = qobject_cast<QAbstractItemView*>(automation::Dialog(GetParent(list)).widget(LIST));
            tester = std::make_unique<QAbstractItemModelTester>(
                view->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
            // Half of the names, read back (the place each add gave, and the count), then the rest,
            // which the list still holds in its batch when it is shown.
            for (std::size_t i = 0; i < names.size(); ++i) {
                const LRESULT row = add(list, names[i]);
                if (i < 150) {
                    EXPECT_EQ(textAt(list, static_cast<int>(row)), names[i]);
                    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(i + 1));
                }
            }
        },
        [&](Dialog& d) {
            // Typed letters, before the program asks the list anything, choose the first of the two
            // equal names, and the dialog hears of it.
            d.focus(LIST);
            d.pressKey(Qt::Key_T);
            d.pressKey(Qt::Key_W);
            d.settle();
            const auto twin = std::find(expected.begin(), expected.end(), "Twin");
            ASSERT_NE(twin, expected.end());
            EXPECT_EQ(*(twin + 1), "TWIN");
            EXPECT_EQ(d.currentItem(LIST), twin - expected.begin());
            EXPECT_NE(std::find(listNotes().begin(), listNotes().end(), LBN_SELCHANGE), listNotes().end());
            EXPECT_EQ(d.items(LIST), expected);
            EXPECT_EQ(shownItems(d), expected);
            // The last item can be scrolled to and is drawn inside the list.
            auto* view = qobject_cast<QAbstractItemView*>(d.widget(LIST));
            const QModelIndex last = view->model()->index(299, 0);
            view->scrollTo(last);
            d.settle();
            EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(last).center()));
            d.closeWindow();
        });
}

TEST_F(ListBoxes, AChoiceMadeWhileHiddenFollowsItsItemThroughLaterAdds) {
    run(
        [](HWND list) {
            add(list, "Cedar");
            add(list, "Aspen");
            add(list, "Elm");
            SendMessage(list, LB_RESETCONTENT, 0, 0);
            add(list, "Cedar");
            add(list, "Aspen");
            EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 1, 0), 1);
            EXPECT_EQ(add(list, "Birch"), 1);
            EXPECT_EQ(add(list, "Dogwood"), 3);
            EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
        },
        [](Dialog& d) {
            const std::vector<std::string> expected = {"Aspen", "Birch", "Cedar", "Dogwood"};
            EXPECT_EQ(d.items(LIST), expected);
            EXPECT_EQ(shownItems(d), expected);
            EXPECT_EQ(d.currentItem(LIST), 2);
            EXPECT_EQ(shownSelection(d), 2);
            EXPECT_TRUE(listNotes().empty()); // the program's changes notify nothing
            d.closeWindow();
        });
}

TEST_F(ListBoxes, ChangesToAShownListKeepTheUsersChoice) {
    run(
        [](HWND list) {
            add(list, "Cedar");
            add(list, "Aspen");
        },
        [](Dialog& d) {
            HWND list = GetDlgItem(d.hwnd(), LIST);
            d.clickItem(LIST, 1);
            d.settle();
            EXPECT_EQ(d.currentItem(LIST), 1);
            listNotes().clear();

            EXPECT_EQ(add(list, "Birch"), 1);
            EXPECT_EQ(
                SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Yew")),
                3);
            EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 3);
            const std::vector<std::string> expected = {"Birch", "Cedar", "Yew"};
            EXPECT_EQ(d.items(LIST), expected);
            EXPECT_EQ(shownItems(d), expected);
            EXPECT_EQ(d.currentItem(LIST), 1);
            EXPECT_EQ(shownSelection(d), 1);
            EXPECT_EQ(textAt(list, 1), "Cedar");

            SendMessage(list, LB_RESETCONTENT, 0, 0);
            EXPECT_TRUE(shownItems(d).empty());
            EXPECT_EQ(d.currentItem(LIST), -1);
            EXPECT_TRUE(listNotes().empty());
            d.closeWindow();
        });
}

// Items that come and go, checked against a plain sorted vector after every step: the texts stay whole
// however often the removed items' room is reclaimed.
TEST_F(ListBoxes, AddsAndDeletesAgreeWithAPlainSortedList) {
    run(
        [](HWND list) {
            std::vector<std::string> reference;
            unsigned seed = 7;
            for (int step = 0; step < 400; ++step) {
                seed = seed * 1103515245u + 12345u;
                const unsigned r = (seed >> 8) % 1000;
                if (r < 600 || reference.empty()) {
                    const std::string text = "Item " + std::to_string(r) + std::string(r % 23, 'x');
                    const auto place = std::upper_bound(reference.begin(), reference.end(), text,
                                                        [](const std::string& a, const std::string& b) {
                                                            return platform::gui::compareText(a, b) < 0;
                                                        });
                    const LRESULT row = add(list, text);
                    ASSERT_EQ(row, place - reference.begin()) << "step " << step;
                    reference.insert(place, text);
                } else {
                    const std::size_t row = r % reference.size();
                    ASSERT_EQ(SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0),
                              static_cast<LRESULT>(reference.size() - 1));
                    reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(row));
                }
                ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(reference.size()));
                const std::size_t probe = (seed >> 4) % reference.size();
                ASSERT_EQ(textAt(list, static_cast<int>(probe)), reference[probe]) << "step " << step;
            }
            Dialog d(GetParent(list));
            EXPECT_EQ(d.items(LIST), reference);
        },
        [](Dialog& d) { d.closeWindow(); });
}

} // namespace
