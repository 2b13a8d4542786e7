// SPDX-License-Identifier: GPL-3.0-or-later
// The free-memory figure, from the kernel's own account of the memory available to new work. Read with
// plain file calls and number conversions: the standard streams would set up the C++ locale machinery
// in every program for this one figure.
#include "platform/profile/Profile.h"

#include <cctype>
#include <charconv>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace platform::profile {

namespace {
std::string_view skipBlanks(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    return s;
}
} // namespace

std::uint64_t availableMemory(const std::string& meminfoText) {
    constexpr std::string_view key = "MemAvailable:";
    std::string_view rest = meminfoText;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.substr(0, key.size()) != key)
            continue;
        line = skipBlanks(line.substr(key.size()));
        std::uint64_t amount = 0;
        const auto [next, ec] = std::from_chars(line.data(), line.data() + line.size(), amount);
        if (ec != std::errc())
            return 0;
        std::string_view unit = skipBlanks(line.substr(static_cast<std::size_t>(next - line.data())));
        unit = unit.substr(0, unit.find_first_of(" \t\r"));
        if (unit.empty())
            return amount;
        return unit == "kB" ? amount * 1024 : 0;
    }
    return 0;
}

} // namespace platform::profile

std::uint64_t GetFreeSpace(UINT) {
    const int fd = open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return platform::profile::availableMemory(text);
}
