// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiTestSupport.h"

namespace guitest {
namespace {

Reaction& reaction() {
    static Reaction r;
    return r;
}

LRESULT testWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    seen().push_back({wnd, msg, wParam, lParam});
    if (reaction()) {
        // The message is already recorded, so a reaction finds it in seen(); an empty answer
        // passes it on to DefWindowProc.
        if (auto answer = reaction()(wnd, msg, wParam, lParam)) {
            return *answer;
        }
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}

} // namespace

std::vector<Seen>& seen() {
    static std::vector<Seen> all;
    return all;
}

void setReaction(Reaction r) { reaction() = std::move(r); }

HWND makeMainWindow() {
    // The class is registered on the first call only; later calls just create another window of
    // it.
    static bool registered = false;
    if (!registered) {
        registered = true;
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &testWindowProc;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszMenuName = MAKEINTRESOURCE(700);
        wc.lpszClassName = "TestMain";
        RegisterClass(&wc);
    }
    return CreateWindow("TestMain", "Test Map", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 1, 1, 639, 440, 0, 0,
                        platform::currentInstance(), nullptr);
}

std::vector<Seen> seenOf(UINT message) {
    std::vector<Seen> out;
    for (const Seen& s : seen()) {
        if (s.message == message) {
            out.push_back(s);
        }
    }
    return out;
}

bool runUntil(const std::function<bool()>& done) { return platform::automation::runUntil(done, 3000); }

void MainWindowTest::SetUp() {
    seen().clear();
    setReaction(nullptr);
    platform::automation::reset();
    main = makeMainWindow();
    ShowWindow(main, SW_SHOWNORMAL);
    UpdateWindow(main);
}

void MainWindowTest::TearDown() {
    EXPECT_TRUE(platform::automation::problems().empty()) << platform::automation::problems().front();
    setReaction(nullptr);
    if (IsWindow(main)) {
        DestroyWindow(main);
    }
}

int MainWindowTest::runDialog(WORD id, DLGPROC proc, std::function<void(platform::automation::Dialog&)> act) {
    platform::automation::onDialog({id, {}, {}}, std::move(act));
    return DialogBox(platform::currentInstance(), MAKEINTRESOURCE(id), main, proc);
}

} // namespace guitest
