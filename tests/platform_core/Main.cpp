// SPDX-License-Identifier: GPL-3.0-or-later
// Every test process runs in its own session directory.
#include "platform/core/testing/TempSession.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::testing::TempSession session;
    return RUN_ALL_TESTS();
}
