// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry: joins the session under the program's module name and runs WINMAIN with the
// command line and show state that the starting program gave through LoadModule.
#include "platform/core/Api.h"
#include "platform/core/Process.h"
#include "platform/core/StartupTrace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

std::string moduleNameOf(const char* argv0) {
    std::string name = argv0 == nullptr ? "" : argv0;
    if (auto slash = name.rfind('/'); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0) {
        name.resize(name.size() - 4);
    }
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

// Reads and removes a variable meant for this program only, so that programs it starts do not see it.
std::optional<std::string> takeEnv(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr) {
        return std::nullopt;
    }
    std::string value = v;
    unsetenv(name);
    return value;
}

} // namespace

namespace platform {

std::optional<HINSTANCE> joinProgramSession(int argc, char** argv) {
    try {
        const HINSTANCE previous = joinSession(moduleNameOf(argc > 0 ? argv[0] : nullptr));
        startupMark("session joined");
        return previous;
    } catch (const SessionError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return std::nullopt;
    }
}

int runWinMain(int argc, char** argv) {
    const std::optional<HINSTANCE> joined = joinProgramSession(argc, argv);
    if (!joined) {
        return 1;
    }
    const HINSTANCE previous = *joined;
    std::string cmdLine;
    if (auto given = takeEnv("ORBIS_CMD_LINE")) {
        cmdLine = *given;
    } else {
        for (int i = 1; i < argc; ++i) {
            if (i > 1) {
                cmdLine += ' ';
            }
            cmdLine += argv[i];
        }
    }
    int show = SW_SHOWNORMAL;
    if (auto given = takeEnv("ORBIS_SHOW_CMD")) {
        show = std::atoi(given->c_str());
    }
    std::vector<char> line(cmdLine.begin(), cmdLine.end());
    line.push_back('\0');
    int result = WINMAIN(currentInstance(), previous, line.data(), show);
    leaveSession();
    return result;
}

} // namespace platform
