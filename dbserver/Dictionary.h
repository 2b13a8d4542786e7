// SPDX-License-Identifier: GPL-3.0-or-later
// The database dictionary: a small text file that declares each record type (name, size in bytes) and
// its keys (name, text or 16-bit integer, offset and width inside the record). Example:
//
//     # comment
//     record City2 911
//     key pos text 0 8
//     key city text 8 20
//     record State2 276
//     key stateno int16 0 2
//     key state text 2 21
//
// Each "key" line belongs to the "record" line above it. Names are letters, digits and "_"; a record
// type name has at most 66 characters and a key name at most 31 (the widths of the request's name
// fields). A record holds 1 to 32 767 bytes and at least one key; a key lies inside its record; an
// integer key is 2 bytes wide; a record type has at most 64 keys. Anything else is refused with the line and
// the reason.
#pragma once

#include "dbprotocol/Protocol.h"
#include "dbserver/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dbserver {

enum class KeyType { Text, Int16 };

inline constexpr std::size_t MAX_KEYS_PER_RECORD = 64;

struct KeyDef {
    std::string name;
    KeyType type = KeyType::Text;
    std::size_t offset = 0;
    std::size_t width = 0;
};

struct RecordDef {
    std::string name;
    std::size_t size = 0;
    std::vector<KeyDef> keys;

    // The index of the named key, nullopt when the record type declares none of that name.
    std::optional<std::size_t> findKey(std::string_view keyName) const;
};

struct Dictionary {
    std::vector<RecordDef> records;

    std::optional<std::size_t> findRecord(std::string_view recordName) const;
};

Result<Dictionary> parseDictionary(std::string_view text);
// ST_NO_DICTIONARY when the file cannot be read or is not a regular file (a FIFO, a device), without
// ever waiting on it; ST_BAD_DICTIONARY when it is malformed.
Result<Dictionary> loadDictionary(const std::filesystem::path& file);

// The bytes of a text key up to its terminator (the whole width when there is none), or the signed
// value of an integer key, taken from a field of at least key.width bytes.
struct KeyValue {
    KeyType type = KeyType::Text;
    std::span<const std::uint8_t> text;
    std::int16_t number = 0;
};
KeyValue keyValueOf(const KeyDef& key, std::span<const std::uint8_t> field);

// The same, taken from a record at the key's offset.
inline KeyValue keyOfRecord(const KeyDef& key, std::span<const std::uint8_t> record) {
    return keyValueOf(key, record.subspan(key.offset, key.width));
}

} // namespace dbserver
