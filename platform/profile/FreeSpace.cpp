// The free-memory figure, from the kernel's own account of the memory available to new work.
#include "platform/profile/Profile.h"

#include <fstream>
#include <sstream>

namespace platform::profile {

std::uint64_t availableMemory(const std::string& meminfoText) {
    std::istringstream lines(meminfoText);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("MemAvailable:", 0) != 0)
            continue;
        std::istringstream fields(line.substr(13));
        std::uint64_t amount = 0;
        std::string unit;
        if (!(fields >> amount))
            return 0;
        fields >> unit;
        if (unit.empty())
            return amount;
        if (unit != "kB")
            return 0;
        return amount * 1024;
    }
    return 0;
}

} // namespace platform::profile

std::uint64_t GetFreeSpace(UINT) {
    std::ifstream file("/proc/meminfo");
    if (!file)
        return 0;
    std::ostringstream text;
    text << file.rdbuf();
    return platform::profile::availableMemory(text.str());
}
