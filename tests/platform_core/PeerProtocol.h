// SPDX-License-Identifier: GPL-3.0-or-later
// The messages the test peer program answers, shared by the peer and the tests that drive it.
#pragma once

#include "platform/core/Types.h"

namespace peer {

constexpr const char* kClass = "CorePeerClass";

enum : UINT {
    kAdd = WM_USER + 1,       // answers wParam + lParam
    kCallBack = WM_USER + 2,  // sends kBackToTest (7, lParam) to window wParam, answers its answer * 10
    kRecord = WM_USER + 3,    // keeps wParam in its list (posted)
    kRecorded = WM_USER + 4,  // answers list[wParam], or the list's length for wParam 0xFFFF
    kCheckZero = WM_USER + 5, // block wParam: 1 all bytes zero, 0 not, -1 cannot lock
    kFill = WM_USER + 6,      // block wParam: fills byte i with pattern(i, lParam), answers its size
    kAlloc = WM_USER + 7,     // allocates lParam bytes (GHND | GMEM_DDESHARE) filled with pattern(i, wParam)
    kFree = WM_USER + 8,      // answers GlobalFree(wParam)
    kHang = WM_USER + 9,      // stops answering for good
    kDieNow = WM_USER + 10,   // ends the program inside the handler
    kHoldLock =
        WM_USER + 11, // (posted) takes the arena lock, half-frees a block, writes <session>/held, stops
    kPrevious = WM_USER + 12,         // answers the previous instance WINMAIN was given
    kShow = WM_USER + 13,             // answers the show command WINMAIN was given
    kSender = WM_USER + 14,           // answers senderInstance()
    kPostThenSend = WM_USER + 15,     // posts kPostedToTest then sends kSentToTest to window wParam
    kQuit = WM_USER + 16,             // destroys its window, which ends the program
    kAtom = WM_USER + 17,             // answers RegisterWindowMessage("CoreTest-Shared")
    kPid = WM_USER + 18,              // answers its process id
    kLockAndStop = WM_USER + 19,      // (posted) takes the arena lock, writes <session>/held, stops itself
                                      // (SIGSTOP); once continued, lets the lock go
    kUseUpDescriptors = WM_USER + 20, // opens /dev/null until no descriptor is left; answers how many
    kFreeDescriptors = WM_USER + 21,  // closes them again
    kLateBy = WM_USER + 22, // sleeps wParam ms, then answers how many ms it is past its sender's deadline
                            // (negative: before it), or kNoDeadline when the send carries none
    kBackToTest = WM_USER + 50,
    kPostedToTest = WM_USER + 51,
    kSentToTest = WM_USER + 52,
};

constexpr LRESULT kNoDeadline = 0x7FFFFFFF;

inline unsigned char pattern(std::size_t i, long seed) {
    return static_cast<unsigned char>((i * 7 + seed) & 0xFF);
}

} // namespace peer
