// SPDX-License-Identifier: GPL-3.0-or-later
// The profile file services: where a file lives, reading it whole, and replacing it in one rename.
#include "platform/profile/Profile.h"

#include "platform/profile/IniText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace platform::profile {

namespace {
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
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The whole file; nullopt when it cannot be opened (missing), an empty text for an empty file.
std::optional<std::string> readFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    close(fd);
    return bytes;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Writes a temporary file beside `path` and renames it over, so readers see the old file or the new
// one, never a part. The file keeps its permissions.
bool replaceFile(const std::string& path, const std::string& bytes) {
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    struct stat old {};
    fchmod(fd, stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    const bool written = writeAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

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
    const std::string path = fileName && *fileName ? profilePath(fileName) : std::string();
    const auto bytes = path.empty() ? std::nullopt : readFile(path);
    const IniText text(bytes ? *bytes : std::string());
    if (!section)
        return copyNames(text.sections(), buffer, size);
    if (!key)
        return copyNames(text.keys(section), buffer, size);
    const auto found = text.value(section, key);
    const std::string_view value = found ? std::string_view(*found) : orEmpty(defaultValue);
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

    const auto bytes = readFile(path);
    IniText text(bytes ? *bytes : std::string());
    if (!key)
        text.removeSection(sectionName);
    else if (!value)
        text.removeKey(sectionName, key);
    else
        text.set(sectionName, key, value);
    return replaceFile(path, text.bytes()) ? TRUE : FALSE;
}
