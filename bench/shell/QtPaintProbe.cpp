// SPDX-License-Identifier: GPL-3.0-or-later
// The least that a start-up of the map window can cost: a Qt Widgets program that opens one
// 640 x 400 window and paints the map bitmap into it once. It writes one byte to the descriptor named
// by $ORBIS_PROBE_FD when that first paint is over, then ends.
//
// Usage: bench_qt_paint_probe MAP.bmp
#include "bench/shell/MapProbeWidget.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    MapProbeWidget window(argv[1], true);
    window.show();
    return app.exec();
}
