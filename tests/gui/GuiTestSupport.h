// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tests share: a window class of the tests whose procedure records every message,
// with the tests' own menu 700, and a fixture with such a window up as the program's main window.
#pragma once

#include "platform/gui/Automation.h"
#include "platform/gui/Gui.h"
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace guitest {

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Every message the test window's procedure received, in order.
std::vector<Seen>& seen();
// Runs for each message before the record is kept; gives a result to answer with instead of
// DefWindowProc's.
using Reaction = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
void setReaction(Reaction reaction);

// A main window as the program makes one: caption, system menu, minimise box, menu 700, at (1, 1)
// with the classic outer size 639 x 440; hidden until shown.
HWND makeMainWindow();
// The messages of one kind the window received.
std::vector<Seen> seenOf(UINT message);
// Runs the loop until the condition holds (at most 3 s).
bool runUntil(const std::function<bool()>& done);

// A test with the main window shown and painted, on a fresh message and automation record. After the
// test the automation must have met no problem (a dialog it waited for and never saw, a step it could
// not take), and the window is destroyed.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the dialog of template `id` with `proc`, owned by the main window, with `act` inside it;
    // the dialog's result.
    int runDialog(WORD id, DLGPROC proc, std::function<void(platform::automation::Dialog&)> act);
    HWND main = 0;
};

} // namespace guitest
