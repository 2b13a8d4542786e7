// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Api.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks which of three answers MessageBox gives: the test handler's if one is set, else the GUI
// implementation's, else IDOK with caption and text written to standard error. Both setters change
// state of the whole process, so the second test puts it back at its end.
TEST(MessageBox, WithoutGuiWritesCaptionAndTextToStandardErrorAndAnswersOk) {
    ::testing::internal::CaptureStderr();
    int answer = MessageBox(0, "IO Error. 17", "ORBIS ERROR", MB_OK | MB_ICONSTOP);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDOK);
    EXPECT_NE(err.find("ORBIS ERROR"), std::string::npos) << err;
    EXPECT_NE(err.find("IO Error. 17"), std::string::npos) << err;
}

TEST(MessageBox, TestHandlerRecordsAndChoosesTheAnswerAboveTheGuiBox) {
    int guiCalls = 0;
    platform::setMessageBoxImplementation([&](HWND, const std::string&, const std::string&, UINT) {
        ++guiCalls;
        return IDCANCEL;
    });
    std::string caption, text;
    UINT flags = 0;
    // The handler gets the text before the caption, and setting it returns the earlier handler.
    auto old = platform::setMessageBoxHandler([&](HWND, const std::string& t, const std::string& c, UINT f) {
        text = t;
        caption = c;
        flags = f;
        return IDNO;
    });
    EXPECT_EQ(MessageBox(0, "Delete?", "-- ERROR --", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(text, "Delete?");
    EXPECT_EQ(caption, "-- ERROR --");
    EXPECT_EQ(flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(guiCalls, 0);
    platform::setMessageBoxHandler(old);
    // With the handler gone, the call reaches the GUI function.
    EXPECT_EQ(MessageBox(0, "x", "y", MB_OK), IDCANCEL);
    EXPECT_EQ(guiCalls, 1);
    platform::setMessageBoxImplementation(nullptr);
}

} // namespace
