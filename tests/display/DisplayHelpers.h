// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the information windows share: where a window stands, what a marker shows, the
// colours a value text is drawn in.
#pragma once

#include "tests/shell/Harness.h"

#include "lists/OrbList.h"

#include <QWidget>

#include <cstring>
#include <string>

namespace displaytest {

using namespace orbistest;

inline QImage picture(const char* name) {
    return QImage(QString::fromStdString(sourcePath(std::string("resources/") + name + ".bmp")))
        .convertToFormat(QImage::Format_RGB32);
}

inline COLORREF at(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
}

inline bool showsPicture(const QImage& surface, int x, int y, const QImage& marker) {
    for (int dy = 0; dy < 6; ++dy)
        for (int dx = 0; dx < 6; ++dx)
            if (at(surface, x + dx, y + dy) != at(marker, dx, dy))
                return false;
    return true;
}

// Whether a pixel of a city's marker square is left visible by the later markers drawn over it.
inline bool visibleOf(int city, int x, int y) {
    for (int later = city + 1; later < NUMCITY; ++later)
        if (XPOS[later] <= x && x < XPOS[later] + 6 && YPOS[later] <= y && y < YPOS[later] + 6)
            return false;
    return true;
}

// The visible part of the city's marker shows the highlighted marker.
inline bool highlighted(const QImage& surface, int city) {
    const QImage high = picture("cityhigh");
    for (int dy = 0; dy < 6; ++dy)
        for (int dx = 0; dx < 6; ++dx)
            if (visibleOf(city, XPOS[city] + dx, YPOS[city] + dy) &&
                at(surface, XPOS[city] + dx, YPOS[city] + dy) != at(high, dx, dy))
                return false;
    return true;
}

// The frame's top-left corner on the screen.
inline POINT framePosition(HWND wnd) {
    RECT r = {};
    GetWindowRect(wnd, &r);
    return {r.left, r.top};
}

// The controls of a dialog that its client area does not hold whole, by text or id.
inline std::vector<std::string> controlsCutOff(automation::Dialog& w) {
    std::vector<std::string> cut;
    QWidget* window = w.window();
    if (window == nullptr) {
        return {"no window"};
    }
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !window->rect().contains(child->geometry())) {
            cut.push_back(child->objectName().isEmpty() ? std::string(child->metaObject()->className())
                                                        : child->objectName().toStdString());
        }
    }
    return cut;
}

// A record field as the window should show it: the text up to its terminator, within the field.
template <std::size_t N> std::string field(const char (&f)[N]) { return std::string(f, strnlen(f, N)); }

inline bool noneSelected() {
    for (int i = 0; i < NUMCITY; ++i)
        if (SEL[i] != 0)
            return false;
    return true;
}

// A value text is drawn dark blue on white: its background is white where a label's is not, and
// some of its pixels are the dark blue of the text.
inline bool drawnDarkBlueOnWhite(QWidget* control) {
    if (control == nullptr)
        return false;
    const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || at(image, 0, 0) != RGB(255, 255, 255))
        return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const COLORREF c = at(image, x, y);
            if (GetRValue(c) < 40 && GetGValue(c) > 30 && GetGValue(c) < 100 && GetBValue(c) > 90 &&
                GetBValue(c) < 170)
                return true;
        }
    return false;
}

} // namespace displaytest
