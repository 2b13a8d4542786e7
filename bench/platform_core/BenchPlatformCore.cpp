// SPDX-License-Identifier: GPL-3.0-or-later
// The two costs the database calls are made of: a SendMessage round trip to a window of another
// program, and a 911-byte shared block made, locked, unlocked and freed. The block cycle should cost
// under a tenth of the round trip.
#include "../../tests/platform_core/PeerProtocol.h"
#include "platform/core/Api.h"
#include "platform/core/testing/TempSession.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

HWND gPeer = 0;

void BM_SendMessageRoundTripBetweenPrograms(benchmark::State& state) {
    if (gPeer == 0) {
        state.SkipWithError("the peer program did not start");
        return;
    }
    LRESULT sum = 0;
    for (auto _ : state) {
        sum += SendMessage(gPeer, peer::kAdd, 1, 2);
    }
    benchmark::DoNotOptimize(sum);
    if (sum != 3 * static_cast<LRESULT>(state.iterations())) {
        state.SkipWithError("wrong answers");
    }
}
BENCHMARK(BM_SendMessageRoundTripBetweenPrograms);

void BM_SharedBlockCycle911(benchmark::State& state) {
    for (auto _ : state) {
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 911);
        void* p = GlobalLock(mem);
        benchmark::DoNotOptimize(p);
        GlobalUnlock(mem);
        GlobalFree(mem);
    }
}
BENCHMARK(BM_SharedBlockCycle911);

} // namespace

int main(int argc, char** argv) {
    platform::testing::TempSession session;
    const WORD show[2] = {2, SW_HIDE};
    LOADPARMS parms{0, "bench peer", show, nullptr};
    HINSTANCE instance = LoadModule("orbis_core_peer.exe", &parms);
    if (instance >= 32) {
        gPeer = FindWindow(peer::kClass, "bench peer");
    } else {
        std::fprintf(stderr, "orbis_core_peer did not start: %u\n", static_cast<unsigned>(instance));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
