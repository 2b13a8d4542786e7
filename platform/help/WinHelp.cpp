// SPDX-License-Identifier: GPL-3.0-or-later
// WinHelp: one viewer per help book, opened on demand, closed by HELP_QUIT; every call can be
// recorded for tests.
#include "platform/help/WinHelp.h"

#include "platform/help/HelpViewer.h"

#include <QApplication>

#include <map>
#include <memory>

namespace platform::help {

namespace {
// Serves help requests from one shared HelpState, reached through state(). WinHelp records the
// call if asked to, rejects what it cannot serve, then has viewerFor find or create the book's
// window and tells it what to show. The map owns the windows: they live until HELP_QUIT erases
// them or the application's teardown clears the map, so a pointer from viewerWindow is good only
// until then.
struct HelpState {
    std::map<std::string, std::unique_ptr<HelpViewer>> viewers; // by book key
    bool recording = false;
    std::vector<HelpCall> calls;
};

HelpState& state() {
    static HelpState instance;
    return instance;
}

// Program text is Windows-1252; keywords and file names in our books are ASCII.
QString fromProgramText(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

HelpViewer& viewerFor(const std::string& helpFile) {
    auto& viewers = state().viewers;
    const std::string key = bookKey(helpFile);
    auto open = viewers.find(key);
    if (open == viewers.end()) {
        // The windows must go before the application object does.
        static const bool cleanUp = (qAddPostRoutine([] { state().viewers.clear(); }), true);
        (void)cleanUp;
        // A book that is not found still gets a viewer, holding an empty HelpBook; hasBook() is
        // then false, and later calls for the same key reuse that window.
        auto book = findBook(helpFile);
        open = viewers.emplace(key, std::make_unique<HelpViewer>(book ? std::move(*book) : HelpBook{})).first;
    }
    return *open->second;
}
} // namespace

void startRecording() {
    state().recording = true;
    state().calls.clear();
}

// The calls stay readable through recordedCalls until the next startRecording.
void stopRecording() { state().recording = false; }

std::vector<HelpCall> recordedCalls() { return state().calls; }

QWidget* viewerWindow(const std::string& helpFile) {
    // Looks up only, so asking about a book never opens its viewer, as viewerFor would.
    const auto open = state().viewers.find(bookKey(helpFile));
    return open == state().viewers.end() ? nullptr : open->second.get();
}

QString currentPage(const std::string& helpFile) {
    const auto open = state().viewers.find(bookKey(helpFile));
    return open == state().viewers.end() ? QString() : open->second->currentPage();
}

} // namespace platform::help

BOOL WinHelp(HWND owner, LPCSTR helpFile, UINT command, LPARAM data) {
    using namespace platform::help;
    const std::string file = helpFile ? helpFile : "";
    // `data` is read as a pointer for HELP_KEY alone; a null one counts as an empty keyword.
    const char* keywordText = command == HELP_KEY ? reinterpret_cast<const char*>(data) : nullptr;
    const std::string keyword = keywordText ? keywordText : "";
    if (state().recording)
        state().calls.push_back({owner, file, command, keyword});
    // Comes after the recording, so calls are recorded even in a program without a QApplication.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || file.empty())
        return FALSE;

    if (command == HELP_QUIT) {
        state().viewers.erase(bookKey(file));
        return TRUE;
    }
    // The nested call is recorded as well, so one HELP_HELPONHELP leaves two entries.
    if (command == HELP_HELPONHELP)
        return WinHelp(owner, "winhelp.hlp", HELP_INDEX, 0);
    // Checked before viewerFor, so a command that is not served creates no window.
    if (command != HELP_INDEX && command != HELP_KEY)
        return FALSE;

    HelpViewer& viewer = viewerFor(file);
    if (!viewer.hasBook()) {
        viewer.showMissingBook(fromProgramText(file));
        return FALSE;
    }
    if (command == HELP_KEY)
        viewer.showKeyword(fromProgramText(keyword));
    else
        viewer.showContents();
    return TRUE;
}
