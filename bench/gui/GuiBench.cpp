// SPDX-License-Identifier: GPL-3.0-or-later
// The window system's own costs, under the offscreen platform: a whole-window repaint through
// InvalidateRect and UpdateWindow with a full 640 x 400 block transfer, a message through the one
// loop, and a modal dialog with every kind of control opened and closed.
#include "platform/core/testing/TempSession.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/gui/Automation.h"
#include "platform/gui/Gui.h"
#include "platform/gui/testing/OffscreenScreen.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// Times three window operations against one shared window, which the first benchmark to run
// creates through mapWindow and the others reuse. The bitmap here is filled in during that
// creation and then read by mapProc on each WM_PAINT, so it has to exist before the window is
// first shown.
HBITMAP map = 0;

LRESULT mapProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, map);
        BitBlt(dc, 0, 0, 640, 400, memory, 0, 0, SRCCOPY);
        // The old object goes back in first, so that the bitmap is no longer selected when the
        // memory DC is deleted and can be selected again at the next paint.
        SelectObject(memory, old);
        DeleteDC(memory);
        EndPaint(wnd, &ps);
        return 0;
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}

HWND mapWindow() {
    // The static initialiser runs once, at the first call from a benchmark, by which time main has
    // installed the window system.
    static HWND wnd = [] {
        QImage picture(640, 400, QImage::Format_RGB32);
        picture.fill(qRgb(0, 255, 0));
        map = platform::gdi::createBitmap(picture);
        WNDCLASS wc{};
        wc.lpfnWndProc = &mapProc;
        wc.lpszMenuName = MAKEINTRESOURCE(700);
        wc.lpszClassName = "BenchMap";
        RegisterClass(&wc);
        HWND w = CreateWindow("BenchMap", "Map", WS_CAPTION | WS_SYSMENU, 1, 1, 639, 440, 0, 0, 0, nullptr);
        ShowWindow(w, SW_SHOWNORMAL);
        UpdateWindow(w);
        return w;
    }();
    return wnd;
}

void BM_RepaintWholeMap(benchmark::State& state) {
    HWND wnd = mapWindow();
    for (auto _ : state) {
        // UpdateWindow sends WM_PAINT only when an update region exists, and EndPaint has cleared
        // the last one, so each iteration must invalidate again.
        InvalidateRect(wnd, nullptr, FALSE);
        UpdateWindow(wnd);
    }
}
BENCHMARK(BM_RepaintWholeMap)->Unit(benchmark::kMicrosecond);

void BM_PostedMessageThroughTheLoop(benchmark::State& state) {
    HWND wnd = mapWindow();
    MSG msg;
    for (auto _ : state) {
        PostMessage(wnd, WM_USER, 0, 0);
        GetMessage(&msg, 0, 0, 0);
        DispatchMessage(&msg);
    }
}
BENCHMARK(BM_PostedMessageThroughTheLoop)->Unit(benchmark::kMicrosecond);

BOOL closeOnCommand(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND && wParam == 909) {
        EndDialog(dlg, 1);
    }
    // TRUE for WM_INITDIALOG leaves the initial focus to the dialog manager.
    return msg == WM_INITDIALOG || msg == WM_COMMAND;
}

void BM_DialogWithEveryControlOpenedAndClosed(benchmark::State& state) {
    HWND owner = mapWindow();
    for (auto _ : state) {
        // Registered before DialogBox, which does not return until EndDialog: the click on 909
        // arrives as WM_COMMAND in closeOnCommand, which ends the dialog.
        platform::automation::onDialog({900, {}, {}}, [](platform::automation::Dialog& d) { d.click(909); });
        DialogBox(0, MAKEINTRESOURCE(900), owner, &closeOnCommand);
    }
}
BENCHMARK(BM_DialogWithEveryControlOpenedAndClosed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    platform::testing::TempSession session;
    // Comes before QApplication, because Qt chooses its platform plugin while that object is
    // constructed.
    platform::gui::testing::useOffscreenScreen(session.dir());
    QApplication app(argc, argv);
    platform::joinSession("BENCHGUI");
    platform::installWindowSystem();
    platform::automation::enable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
