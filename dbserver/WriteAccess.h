// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the server may write a data file it is about to serve: the file itself, and its journal
// (the file's name with "-wal"), which is made beside it in the same folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dbserver {

// Nullopt when both can be written; else which one cannot, and the system's reason, as in
// "cannot open /data/orbisdb2.db for writing: Permission denied". Nothing is created or changed.
std::optional<std::string> writeRefusal(const std::filesystem::path& dataFile);

} // namespace dbserver
