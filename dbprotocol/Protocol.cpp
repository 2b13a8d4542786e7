// SPDX-License-Identifier: GPL-3.0-or-later
// Encoding and decoding of the 105-byte request block.
#include "dbprotocol/Protocol.h"

#include <algorithm>
#include <cstring>

namespace dbprotocol {
namespace {

void putWord(std::span<std::uint8_t, request::SIZE> block, Field f, std::uint16_t v) {
    block[f.offset] = static_cast<std::uint8_t>(v & 0xFF);
    block[f.offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint16_t getWord(std::span<const std::uint8_t, request::SIZE> block, Field f) {
    return static_cast<std::uint16_t>(block[f.offset] | (block[f.offset + 1] << 8));
}

// Copies a name and its terminator; a name too long for the field is cut to width - 1.
void putName(std::span<std::uint8_t, request::SIZE> block, Field f, std::string_view name) {
    const std::size_t n = std::min(name.size(), f.width - 1);
    std::memcpy(block.data() + f.offset, name.data(), n);
    block[f.offset + n] = 0;
}

// The text up to the terminator, or the whole field when it has none.
std::string_view getName(std::span<const std::uint8_t, request::SIZE> block, Field f, bool& terminated) {
    const char* p = reinterpret_cast<const char*>(block.data() + f.offset);
    const void* nul = std::memchr(p, 0, f.width);
    terminated = nul != nullptr;
    const std::size_t n = terminated ? static_cast<std::size_t>(static_cast<const char*>(nul) - p) : f.width;
    return {p, n};
}

} // namespace

void encodeRequest(std::span<std::uint8_t, request::SIZE> block, const Request& req) {
    putWord(block, request::OPERATION, static_cast<std::uint16_t>(req.operation));
    const Kind& k = carries(req.operation);
    if (k.name1)
        putName(block, request::NAME1, req.name1);
    if (k.name2)
        putName(block, request::NAME2, req.name2);
    if (k.dataBlock)
        putWord(block, request::DATA_BLOCK, req.dataBlock);
    if (k.keyBlock)
        putWord(block, request::KEY_BLOCK, req.keyBlock);
}

Decoded decodeRequest(std::span<const std::uint8_t, request::SIZE> block) {
    Decoded d;
    d.req.operation = static_cast<std::int16_t>(getWord(block, request::OPERATION));
    d.req.name1 = getName(block, request::NAME1, d.name1Terminated);
    d.req.name2 = getName(block, request::NAME2, d.name2Terminated);
    d.req.dataBlock = getWord(block, request::DATA_BLOCK);
    d.req.keyBlock = getWord(block, request::KEY_BLOCK);
    return d;
}

} // namespace dbprotocol
