// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told of the program, read through Qt's accessibility interfaces (the same
// ones the accessibility bus serves): the map window is a frame whose map is a named canvas, dialogs
// are dialogs, the Settings toggles are checkable (checked or not), and each value of an
// information window is labelled by the caption before it.
#include "tests/shell/Harness.h"

#include "platform/gui/Host.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

using namespace orbistest;

namespace {

QAccessibleInterface* accessibleOf(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

std::string nameOf(QAccessibleInterface* a) {
    return a ? a->text(QAccessible::Name).toStdString() : "(none)";
}

// The label that a control names as its label, "" when none.
std::string labelOf(QWidget* control) {
    QAccessibleInterface* a = accessibleOf(control);
    if (a == nullptr) {
        return "(none)";
    }
    const auto labels = a->relations(QAccessible::Label);
    return labels.empty() ? "" : nameOf(labels.front().first);
}

// A menu item as its menu presents it to screen readers.
QAccessibleInterface* settingsItem(int command) {
    for (QAction* a : platform::gui::host(HWNDMAIN)->menuBar->actions()) {
        if (a->menu() == nullptr) {
            continue;
        }
        const QList<QAction*> items = a->menu()->actions();
        for (int i = 0; i < items.size(); ++i) {
            if (items[i]->property("orbisCommand").toInt() == command) {
                QAccessibleInterface* menu = accessibleOf(a->menu());
                return menu ? menu->child(i) : nullptr;
            }
        }
    }
    return nullptr;
}

} // namespace

TEST(Accessibility, TheMapWindowIsAFrameAndItsMapANamedCanvas) {
    runOrbis({}, [](Driver&) {
        platform::gui::Host* h = platform::gui::host(HWNDMAIN);
        ASSERT_NE(h, nullptr);
        QAccessibleInterface* frame = accessibleOf(h->frame);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->role(), QAccessible::Window);
        EXPECT_EQ(nameOf(frame), "Orbis");
        QAccessibleInterface* map = accessibleOf(h->client);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->role(), QAccessible::Canvas);
        EXPECT_EQ(nameOf(map), "Map of the United States");
        EXPECT_GE(frame->indexOfChild(map), 0);
    });
}

TEST(Accessibility, DialogsAreDialogs) {
    runOrbis({}, [](Driver& run) {
        QAccessible::Role role = QAccessible::NoRole;
        std::string name;
        run.commandInto(IDM_ABOUT, DLG_ABOUT, [&](automation::Dialog& about) {
            QAccessibleInterface* a = accessibleOf(about.window());
            role = a ? a->role() : QAccessible::NoRole;
            name = nameOf(a);
            about.click(2);
        });
        EXPECT_EQ(role, QAccessible::Dialog);
        EXPECT_EQ(name, "About Orbis");
    });
}

TEST(Accessibility, TheSettingsTogglesAreCheckableCheckedOrNot) {
    RunOptions options;
    options.ini = "[Orbis]\nUSER INFO=Yes\n";
    runOrbis(options, [](Driver& run) {
        struct Case {
            int command;
            bool checked;
        };
        for (int round = 0; round < 2; ++round) {
            for (const Case& c : {Case{IDM_USERINFO, round == 0}, Case{IDM_STATEINFO, round == 1}}) {
                SCOPED_TRACE(testing::Message() << "command " << c.command << " round " << round);
                QAccessibleInterface* item = settingsItem(c.command);
                ASSERT_NE(item, nullptr);
                EXPECT_TRUE(item->state().checkable);
                EXPECT_EQ(static_cast<bool>(item->state().checked), c.checked);
            }
            // Both switched: User Info off, State Info on.
            run.command(IDM_USERINFO);
            run.command(IDM_STATEINFO);
        }
        // A command that is no toggle is not checkable.
        QAccessibleInterface* save = settingsItem(IDM_SAVESETTINGS);
        ASSERT_NE(save, nullptr);
        EXPECT_FALSE(save->state().checkable);
    });
}

TEST(Accessibility, EachValueIsLabelledByTheCaptionBeforeIt) {
    runOrbis({}, [](Driver& run) {
        std::vector<std::pair<std::string, std::string>> labels;
        run.commandInto(IDM_ABOUT, DLG_ABOUT, [&](automation::Dialog& about) {
            for (int id : {3, 4}) {
                labels.emplace_back(about.text(id), labelOf(about.widget(id)));
            }
            labels.emplace_back("Okay", labelOf(about.widget(2)));
            about.click(2);
        });
        ASSERT_EQ(labels.size(), 3u);
        EXPECT_EQ(labels[0].second, "Cities on File: ");
        EXPECT_EQ(labels[1].second, "Available Memory: ");
        EXPECT_EQ(labels[2].second, ""); // a button names itself
    });
}
