// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/FrameExtents.h"

#include "platform/gui/FrameHints.h"

#include <QGuiApplication>
#include <QWidget>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace platform::gui {
namespace {

// The window manager answers a request within a few milliseconds; a busy machine gets this long.
constexpr auto kAnswerWait = std::chrono::milliseconds(250);
constexpr auto kPollStep = std::chrono::milliseconds(5);

// Xcb hands each reply over as malloc'ed memory that the caller must free. This owner frees it on
// every return path, and a null reply is simply empty.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// Waits for the server's answer. The 0 passed for only_if_exists makes the server create a name it
// does not know yet, so XCB_ATOM_NONE comes back here only when the request itself failed.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::optional<FrameExtents> readExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents) {
    Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr),
        &std::free);
    // A window without the property gives a reply of format 0, not a null one, so the shape is
    // checked too: four 32-bit numbers, 16 bytes.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The property's order is left, right, top, bottom.
    return FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                        static_cast<int>(v[3])};
}

// Whether the window manager lists the request among what it supports (_NET_SUPPORTED on the root).
bool supports(xcb_connection_t* c, xcb_window_t root, xcb_atom_t what) {
    const xcb_atom_t supported = atom(c, "_NET_SUPPORTED");
    Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length comes in bytes and an atom takes four: 240 bytes are 60 atoms. The 4096 asked for
    // above counts 32-bit units, so at most 4096 atoms are looked at.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == what)
            return true;
    return false;
}

void request(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t requestAtom) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = requestAtom;
    // The event goes to the root with the substructure masks, because that is where a window
    // manager listens; the window it concerns travels inside the message.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    // Sends the buffered event now, before the caller starts to sleep.
    xcb_flush(c);
}

} // namespace

std::optional<FrameExtents> frameExtentsOf(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr || window == nullptr)
        return std::nullopt;
    xcb_connection_t* c = x11->connection();
    // The native window, with the frame boxes it will be shown with: the frame depends on them.
    const auto id = static_cast<xcb_window_t>(window->winId());
    applyFrameBoxes(window);
    static const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE)
        return std::nullopt;
    // Extents already set on the window are returned without any wait.
    if (auto known = readExtents(c, id, extents))
        return known;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    static const xcb_atom_t requestAtom = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    // Without the support check, a window manager that ignores the request would cost the whole
    // wait.
    if (screen == nullptr || requestAtom == XCB_ATOM_NONE || !supports(c, screen->root, requestAtom))
        return std::nullopt;
    request(c, screen->root, id, requestAtom);
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    // The calling thread blocks here, handling no Qt events. With 5 ms steps in 250 ms it reads
    // the property at most about 50 times and leaves at the first valid answer.
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kPollStep);
        if (auto answered = readExtents(c, id, extents))
            return answered;
    }
    // Running out of time looks the same to the caller as having no X11 connection: no extents.
    return std::nullopt;
}

} // namespace platform::gui
