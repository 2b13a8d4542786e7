// SPDX-License-Identifier: GPL-3.0-or-later
// The map bitmap painted into a fixed 640 x 400 widget, for the Qt programs that stand for the floor of
// the map window. After its first paint it writes one byte to the descriptor named by $ORBIS_PROBE_FD
// and, when asked to, ends the program.
#pragma once

#include "bench/shell/ProbeMark.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <unistd.h>

class MapProbeWidget : public QWidget {
public:
    MapProbeWidget(const char* file, bool quitAfterFirstPaint)
        : map_(QString::fromLocal8Bit(file)), quit_(quitAfterFirstPaint) {
        setFixedSize(640, 400);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, map_);
        painter.end();
        if (signalled_)
            return;
        signalled_ = true;
        probeMark("first paint done");
        if (const char* fd = std::getenv("ORBIS_PROBE_FD")) {
            const char byte = 1;
            [[maybe_unused]] auto n = write(std::atoi(fd), &byte, 1);
        }
        if (quit_)
            QTimer::singleShot(0, qApp, &QApplication::quit);
    }

private:
    QImage map_;
    bool quit_;
    bool signalled_ = false;
};
