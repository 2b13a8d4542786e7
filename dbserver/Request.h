// SPDX-License-Identifier: GPL-3.0-or-later
// The checks every request passes before it is acted on. A pure function of the request block's
// bytes, the dictionary of the open database (none before the open) and a way to learn the size of a
// block by its handle, so that a bad request is refused before anything is read from or written to a
// block.
#pragma once

#include "dbprotocol/Protocol.h"
#include "dbserver/Dictionary.h"
#include "dbserver/Result.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace dbserver {

// The size of the block a handle names, 0 when it names none (stale, freed, never allocated) or one
// the request may not use (another program's).
using BlockSizeOf = std::function<std::size_t(std::uint16_t handle)>;

struct CheckedRequest {
    Status status = OK; // OK when the request may be acted on
    dbprotocol::Op op = dbprotocol::Op::Open;
    std::string_view name1;
    std::string_view name2;
    std::size_t record = 0; // index in the dictionary, for record operations
    std::size_t key = 0;    // index of the key in the record type, for operations that use one
    std::uint16_t dataBlock = 0;
    std::uint16_t keyBlock = 0;
};

// In this order: the operation number (one of the protocol's table); both names terminated inside
// their fields; operations this server does not offer and set operations (no sets are declared); a
// database open for every operation but the open; the record type and key known to the dictionary;
// and each block the operation uses valid and at least as large as the record, or the key. What each
// operation is (served, on a set, using a key, carrying blocks) is read from the protocol's table.
CheckedRequest checkRequest(std::span<const std::uint8_t, dbprotocol::request::SIZE> block,
                            const Dictionary* dict, const BlockSizeOf& sizeOf);

} // namespace dbserver
