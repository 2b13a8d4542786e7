// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/FrameHints.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform::gui {
namespace {

// Carries a window's frame boxes to the X11 window manager in two stages. The boxes are packed
// into a number kept as a dynamic property of the widget, so they can be set before a native
// window exists. Applying them reads that number back, turns it into Motif hint words and replaces
// the window's hints property. A visible window gets its new hints at once; otherwise they wait
// for a later apply.
constexpr const char* kBoxesProperty = "orbisFrameBoxes";

// The Motif hints' bits.
constexpr unsigned kHintFunctions = 1u << 0;
constexpr unsigned kHintDecorations = 1u << 1;
constexpr unsigned kFuncResize = 1u << 1;
constexpr unsigned kFuncMove = 1u << 2;
constexpr unsigned kFuncMinimize = 1u << 3;
constexpr unsigned kFuncMaximize = 1u << 4;
constexpr unsigned kFuncClose = 1u << 5;
constexpr unsigned kDecorBorder = 1u << 1;
constexpr unsigned kDecorResizeHandle = 1u << 2;
constexpr unsigned kDecorTitle = 1u << 3;
constexpr unsigned kDecorMenu = 1u << 4;
constexpr unsigned kDecorMinimize = 1u << 5;
constexpr unsigned kDecorMaximize = 1u << 6;

// The bit order must match unpacked: a system menu and a minimize box give 1 | 2 = 3.
unsigned packed(FrameBoxes b) {
    return (b.systemMenu ? 1u : 0u) | (b.minimize ? 2u : 0u) | (b.maximize ? 4u : 0u) | (b.sizable ? 8u : 0u);
}

FrameBoxes unpacked(unsigned bits) {
    return FrameBoxes{(bits & 1u) != 0, (bits & 2u) != 0, (bits & 4u) != 0, (bits & 8u) != 0};
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    // The reply is allocated by xcb and freed here, so the atom is copied out first.
    xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

MotifHints motifHintsOf(FrameBoxes b) {
    MotifHints h;
    h.flags = kHintFunctions | kHintDecorations;
    // Bit 0 stays clear in both masks, since in Motif it inverts the list to "all except these".
    // With a system menu and a minimize box, functions end as 4 | 32 | 8 = 44 and decorations as 2
    // | 8 | 16 | 32 = 58.
    h.functions = kFuncMove;
    h.decorations = kDecorBorder | kDecorTitle;
    if (b.systemMenu) {
        h.functions |= kFuncClose;
        h.decorations |= kDecorMenu;
    }
    if (b.minimize) {
        h.functions |= kFuncMinimize;
        h.decorations |= kDecorMinimize;
    }
    if (b.maximize) {
        h.functions |= kFuncMaximize;
        h.decorations |= kDecorMaximize;
    }
    if (b.sizable) {
        h.functions |= kFuncResize;
        h.decorations |= kDecorResizeHandle;
    }
    return h;
}

void setFrameBoxes(QWidget* window, FrameBoxes boxes) {
    window->setProperty(kBoxesProperty, packed(boxes));
    if (window->isVisible()) {
        applyFrameBoxes(window);
    }
}

void applyFrameBoxes(QWidget* window) {
    QVariant kept = window->property(kBoxesProperty);
    // A window never given boxes has no valid property, while a stored 0 is valid and still
    // applied. The created check matters because winId() would otherwise force a native window
    // into being.
    if (!kept.isValid() || !window->testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    // Looked up once, as each lookup waits for the server's reply.
    static const xcb_atom_t hintsAtom = atomNamed(connection, "_MOTIF_WM_HINTS");
    if (hintsAtom == XCB_ATOM_NONE) {
        return;
    }
    MotifHints h = motifHintsOf(unpacked(kept.toUInt()));
    // The last two words, input mode and status, are not announced in flags.
    const std::array<std::uint32_t, 5> words = {h.flags, h.functions, h.decorations, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                        hintsAtom, hintsAtom, 32, static_cast<std::uint32_t>(words.size()), words.data());
    // xcb buffers requests, so the change is pushed out now.
    xcb_flush(connection);
}

} // namespace platform::gui
