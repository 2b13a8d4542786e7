// The least that a start-up of the map window can cost: a Qt Widgets program that opens one
// 640 x 400 window and paints the map bitmap into it once. It writes one byte to the descriptor named
// by $ORBIS_PROBE_FD when that first paint is over, then ends.
//
// Usage: bench_qt_paint_probe MAP.bmp
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <unistd.h>

namespace {

class MapWidget : public QWidget {
public:
    explicit MapWidget(const char* file) : map_(QString::fromLocal8Bit(file)) { setFixedSize(640, 400); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, map_);
        painter.end();
        if (!signalled_) {
            signalled_ = true;
            if (const char* fd = std::getenv("ORBIS_PROBE_FD")) {
                const char byte = 1;
                [[maybe_unused]] auto n = write(std::atoi(fd), &byte, 1);
            }
            QTimer::singleShot(0, qApp, &QApplication::quit);
        }
    }

private:
    QImage map_;
    bool signalled_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    MapWidget window(argv[1]);
    window.show();
    return app.exec();
}
