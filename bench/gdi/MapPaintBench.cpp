// SPDX-License-Identifier: GPL-3.0-or-later
// The map repaint: one full 640 x 400 map block transfer and one state fill with the dark-green
// pattern brush, on a window surface, as the paint handler does them. The target is under 2 ms for
// both together. Beside them, the loading of the map picture, which every start pays.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Painting.h"
#include "platform/gdi/Surface.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>

namespace {

struct MapPaint {
    HBITMAP map = LoadBitmap(0, "usa");
    HBITMAP patternBitmap = LoadBitmap(0, "dgrnbsh");
    HBRUSH brush = CreatePatternBrush(patternBitmap);
    QImage surface{640, 400, QImage::Format_RGB32};
    QPoint seed = largestStateSeed();

    // The land-green pixel whose black-bounded area is largest (found once, not timed).
    QPoint largestStateSeed() const {
        const QImage image = platform::gdi::bitmapImage(map)->convertToFormat(QImage::Format_RGB32);
        const auto none = platform::gdi::BrushPaint::solid(qRgb(255, 0, 255));
        QPoint best;
        int bestArea = 0;
        for (int y = 5; y < image.height(); y += 10) {
            for (int x = 5; x < image.width(); x += 10) {
                if ((image.pixel(x, y) & 0xFFFFFF) != 0x00FF00)
                    continue;
                QImage copy = image;
                const auto box = platform::gdi::floodFill(copy, QPoint(x, y), qRgb(0, 0, 0), QRegion(copy.rect()), none);
                int area = 0;
                for (int yy = box->top(); yy <= box->bottom(); ++yy)
                    for (int xx = box->left(); xx <= box->right(); ++xx)
                        area += copy.pixel(xx, yy) == qRgb(255, 0, 255);
                if (area > bestArea && area < image.width() * image.height() / 4) {
                    bestArea = area;
                    best = QPoint(x, y);
                }
            }
        }
        return best;
    }

    // What one repaint of the whole window does, with or without each of its two parts.
    void paint(bool blit, bool fill) {
        const HDC dc = platform::gdi::createSurfaceDC(surface, QRegion(surface.rect()));
        if (blit) {
            const HDC memory = CreateCompatibleDC(dc);
            SelectObject(memory, map);
            BitBlt(dc, 0, 0, 640, 400, memory, 0, 0, SRCCOPY);
            DeleteDC(memory);
        }
        if (fill) {
            SelectObject(dc, brush);
            FloodFill(dc, seed.x(), seed.y(), RGB(0, 0, 0));
        }
        benchmark::DoNotOptimize(platform::gdi::releaseSurfaceDC(dc));
    }
};

void runPaint(benchmark::State& state, bool blit, bool fill) {
    MapPaint map;
    if (!map.map || !map.brush) {
        state.SkipWithError("the map pictures are not among the resources");
        return;
    }
    map.paint(true, false); // the fill needs the map on the surface
    for (auto _ : state)
        map.paint(blit, fill);
    map.paint(true, true);
    int filled = 0; // dark-green pixels after one full paint: the size of the state filled
    for (int y = 0; y < map.surface.height(); ++y)
        for (int x = 0; x < map.surface.width(); ++x)
            filled += map.surface.pixel(x, y) == qRgb(0, 128, 0);
    state.counters["state_pixels"] = filled;
}

void BM_MapBlitAndStateFill(benchmark::State& state) { runPaint(state, true, true); }
void BM_MapBlit(benchmark::State& state) { runPaint(state, true, false); }
void BM_StateFill(benchmark::State& state) { runPaint(state, false, true); }
// The map picture as the program loads it at start: found, read and decoded into a bitmap.
void BM_LoadMapPicture(benchmark::State& state) {
    for (auto _ : state) {
        const HBITMAP map = LoadBitmap(0, "usa");
        benchmark::DoNotOptimize(map);
        DeleteObject(map);
    }
}

BENCHMARK(BM_MapBlitAndStateFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StateFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadMapPicture)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
