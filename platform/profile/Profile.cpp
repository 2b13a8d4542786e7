// SPDX-License-Identifier: GPL-3.0-or-later
// The profile file services: where a file lives, and what its lines say or are made to say.
#include "platform/profile/Profile.h"

#include "platform/profile/IniText.h"
#include "platform/profile/ProfileFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string_view>

namespace platform::profile {

namespace {
// An empty HOME counts as unset, and the user's password entry is asked instead. Empty when
// neither gives a directory.
std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

std::string configDirectory() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return xdg;
    const std::string home = homeDirectory();
    return home.empty() ? std::string() : home + "/.config";
}

// Creates the directory and its missing parents (mode 0700, as configuration directories are).
bool makeDirectories(const std::string& path) {
    // The search starts at 1 to pass over a leading '/'. "/home/u/.config" is made as "/home",
    // "/home/u" and then the whole path, since the last find gives npos and substr then takes
    // everything.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST above is also what a plain file in the way gives, so the end result must be checked
    // to be a directory.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Says once on standard error why a profile file was not read or not written. The same line is not
// said again straight after itself: the three reads of one start, or the three writes of one save,
// give one line.
void report(const std::string& path, const std::string& why, const char* consequence) {
    static std::mutex lock;
    static std::string lastLine;
    const std::string line = std::string(program_invocation_short_name) + ": the settings file " + path +
                             " " + why + "; " + consequence + "\n";
    const std::lock_guard hold(lock);
    if (line == lastLine)
        return;
    lastLine = line;
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

// The file's bytes, or nullopt when there is none to read; a name that holds no profile file is
// reported and read as no file, so every default holds.
std::optional<std::string> readFile(const std::string& path) {
    ProfileRead read = readProfileFile(path);
    if (read.outcome == ProfileRead::Outcome::Refused)
        report(path, read.why, "it is not read and the defaults hold");
    if (read.outcome != ProfileRead::Outcome::Text)
        return std::nullopt;
    return std::move(read.bytes);
}

// A string_view must not be built from a null pointer.
std::string_view orEmpty(LPCSTR text) { return text ? std::string_view(text) : std::string_view(); }

bool fitsOneLine(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

// Copies the names, each terminated, and one more terminator, as far as the buffer holds.
int copyNames(const std::vector<std::string>& names, LPSTR buffer, int size) {
    std::string list;
    for (const std::string& name : names) {
        list += name;
        list += '\0';
    }
    // Room for the final terminator; a name that does not fit whole is cut and terminated.
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    std::size_t count = std::min(list.size(), room);
    std::memcpy(buffer, list.data(), count);
    if (count > 0 && count == room && list[count - 1] != '\0' && size >= 2)
        buffer[count - 1] = '\0';
    buffer[count] = '\0';
    return static_cast<int>(count);
}
} // namespace

std::string profilePath(const std::string& fileName) {
    if (fileName.find('/') != std::string::npos)
        return fileName;
    const std::string directory = configDirectory();
    return directory.empty() ? std::string() : directory + "/" + fileName;
}

} // namespace platform::profile

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size, LPCSTR fileName) {
    using namespace platform::profile;
    if (!buffer || size < 1)
        return 0;
    // A missing file name or file leads to an empty text, so the code below needs no special case:
    // name lists come out empty and a value falls back to the default.
    const std::string path = fileName && *fileName ? profilePath(fileName) : std::string();
    const auto bytes = path.empty() ? std::nullopt : readFile(path);
    const IniText text(bytes ? *bytes : std::string());
    if (!section)
        return copyNames(text.sections(), buffer, size);
    if (!key)
        return copyNames(text.keys(section), buffer, size);
    const auto found = text.value(section, key);
    // `value` may point into `found`, which therefore has to live until the copy is done.
    const std::string_view value = found ? std::string_view(*found) : orEmpty(defaultValue);
    // With size 4, "hello" is cut to "hel" and 3 is returned.
    const std::size_t count = std::min(value.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    using namespace platform::profile;
    if (!section || !fileName || !*fileName)
        return FALSE;
    const std::string_view sectionName(section);
    if (sectionName.empty() || !fitsOneLine(sectionName) || sectionName.find(']') != std::string_view::npos)
        return FALSE;
    if (key && (!*key || !fitsOneLine(key) || std::string_view(key).find('=') != std::string_view::npos))
        return FALSE;
    if (value && !fitsOneLine(value))
        return FALSE;
    const std::string path = profilePath(fileName);
    if (path.empty())
        return FALSE;
    const auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeDirectories(path.substr(0, slash)))
        return FALSE;

    ReplaceTarget target = findReplaceTarget(path);
    if (target.old.outcome == ProfileRead::Outcome::Refused) {
        report(path, target.old.why, "it is left alone and nothing is written");
        return FALSE;
    }
    IniText text(target.old.bytes);
    if (!key)
        text.removeSection(sectionName);
    else if (!value)
        text.removeKey(sectionName, key);
    else
        text.set(sectionName, key, value);
    const ProfileWrite written = writeReplacing(target.path, text.bytes());
    if (!written.written)
        report(target.path, written.why, "nothing is written");
    return written.written ? TRUE : FALSE;
}
