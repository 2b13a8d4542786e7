// SPDX-License-Identifier: GPL-3.0-or-later
// What the display can do, read from the real screen.
#include "platform/gdi/ObjectTable.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

int GetDeviceCaps(HDC, int index) {
    // The application object is tested first because screens are known only once it exists;
    // without one, every index gives 0.
    const QScreen* screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return 0;
    const QRect geometry = screen->geometry();
    switch (index) {
    case HORZRES:
        return geometry.width();
    case VERTRES:
        return geometry.height();
    case HORZSIZE:
        // Qt gives the physical size in millimetres as a floating-point number, hence the
        // rounding.
        return static_cast<int>(std::lround(screen->physicalSize().width()));
    case VERTSIZE:
        return static_cast<int>(std::lround(screen->physicalSize().height()));
    case BITSPIXEL:
        return screen->depth();
    case PLANES:
        return 1;
    case NUMCOLORS:
        // A depth of 8 gives 1 << 8 = 256 colours; the test also keeps the shift from reaching
        // depths such as 32.
        return screen->depth() <= 8 ? (1 << screen->depth()) : -1; // -1: more than a palette holds
    case LOGPIXELSX:
        return static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
    case LOGPIXELSY:
        return static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    default:
        return 0;
    }
}
