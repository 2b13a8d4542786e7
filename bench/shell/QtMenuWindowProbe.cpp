// SPDX-License-Identifier: GPL-3.0-or-later
// The least that the map window can hold in memory: a Qt Widgets program with one 640 x 400 window
// under a menu bar of four pop-ups, the map bitmap painted into it. It writes one byte to the
// descriptor named by $ORBIS_PROBE_FD after its first paint and then waits to be ended, so that its
// peak resident size can be read beside the map window's.
//
// Usage: bench_qt_menu_window_probe MAP.bmp
#include "bench/shell/MapProbeWidget.h"

#include <QMenuBar>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    probeMark("main");
    QApplication app(argc, argv);
    probeMark("toolkit up");
    if (argc < 2)
        return 2;
    QWidget window;
    auto* bar = new QMenuBar(&window);
    for (const char* title : {"&Options", "&Edit", "&Settings", "&Help"})
        bar->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(bar);
    layout->addWidget(new MapProbeWidget(argv[1], false));
    window.setWindowTitle(QStringLiteral("Map"));
    window.show();
    probeMark("window shown");
    return app.exec();
}
