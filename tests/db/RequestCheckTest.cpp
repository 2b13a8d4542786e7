// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of a request block before it is acted on, as a table of requests.
#include "dbserver/Request.h"
#include "tests/db/OrbisDictionary.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>

using namespace dbserver;
using dbprotocol::request::SIZE;

namespace {

using Block = std::array<std::uint8_t, SIZE>;

// A block written field by field, without the encoder's cutting, so that malformed ones can be made.
Block block(int op, const std::string& name1, const std::string& name2, std::uint16_t data = 0,
            std::uint16_t key = 0) {
    // The zero fill ends each name that is shorter than its field. The fields follow one another
    // without gaps: operation at 0, first name at 2 (67 bytes, up to 68), second name at 69 (32
    // bytes, up to 100), data handle at 101, key handle at 103.
    Block b{};
    // Numbers go low byte first, so -1 becomes FF FF and 30 becomes 1E 00.
    b[0] = static_cast<std::uint8_t>(op & 0xFF);
    b[1] = static_cast<std::uint8_t>((op >> 8) & 0xFF);
    // The copy stops at the field's width, so a name of 67 characters leaves no zero byte inside
    // the field. The unterminated cases are made this way.
    std::memcpy(&b[2], name1.data(), std::min<std::size_t>(name1.size(), 67));
    std::memcpy(&b[69], name2.data(), std::min<std::size_t>(name2.size(), 32));
    b[101] = static_cast<std::uint8_t>(data & 0xFF);
    b[102] = static_cast<std::uint8_t>(data >> 8);
    b[103] = static_cast<std::uint8_t>(key & 0xFF);
    b[104] = static_cast<std::uint8_t>(key >> 8);
    return b;
}

// Block handles the checks may look up: a full record block, a small one, key blocks; 99 is stale.
const std::map<std::uint16_t, std::size_t> BLOCKS = {{10, 911}, {11, 910}, {12, 276}, {20, 8}, {21, 7},
                                                     {22, 2},   {23, 1},   {24, 21},  {25, 20}};

// The lookup handed to checkRequest in place of real global memory. A handle that is not in the
// table gives 0, so a missing block (0) and the stale one (99) both come out as having no bytes.
std::size_t sizeOf(std::uint16_t h) {
    auto it = BLOCKS.find(h);
    return it == BLOCKS.end() ? 0 : it->second;
}

// One row: the block, the status wanted, and whether a database counts as open, which it does
// unless the row says otherwise.
struct Case {
    const char* what;
    Block b;
    Status want;
    bool open = true;
};

TEST(RequestCheck, EveryMalformedRequestIsRefusedAndWellFormedOnesPass) {
    const Dictionary dict = parseDictionary(ORBIS_DICTIONARY).value();
    const std::string long67(67, 'C');
    const std::string long32(32, 'p');
    // Handles pick block sizes around each limit: a City2 record passes with handle 10 (911 bytes)
    // and fails with 11 (910), key pos passes with 20 (8 bytes) and fails with 21 (7), stateno
    // passes with 22 (2 bytes) and fails with 23 (1). The sizes are lower bounds, as the row with
    // larger blocks shows. A second open passes here; it is the running server that answers it
    // with ST_ALREADY_OPEN.
    const Case cases[] = {
        {"operation -1", block(-1, "City2", "pos", 10, 20), ST_BAD_OPERATION},
        {"operation 30", block(30, "City2", "pos", 10, 20), ST_BAD_OPERATION},
        {"operation 0x7FFF", block(0x7FFF, "City2", "pos", 10, 20), ST_BAD_OPERATION},
        {"first name fills its 67 bytes", block(14, long67, "pos", 10, 20), ST_NAME_UNTERMINATED},
        {"second name fills its 32 bytes", block(14, "City2", long32, 10, 20), ST_NAME_UNTERMINATED},
        {"unterminated name of an open", block(0, long67, "orbisdb2.dbd"), ST_NAME_UNTERMINATED, false},
        {"get currency", block(3, "City2", "", 10), ST_NOT_SUPPORTED},
        {"update currency", block(4, "City2", "", 10), ST_NOT_SUPPORTED},
        {"find by key", block(9, "City2", "pos", 10), ST_NOT_SUPPORTED},
        {"set find first", block(19, "CityState", "State2"), ST_NO_SETS},
        {"set get owner", block(27, "CityState", "State2", 10), ST_NO_SETS},
        {"set delete", block(29, "CityState", "State2"), ST_NO_SETS},
        {"record read before the open", block(10, "City2", "pos", 10), ST_NOT_OPEN, false},
        {"flush before the open", block(2, "", ""), ST_NOT_OPEN, false},
        {"unknown record type", block(10, "City3", "pos", 10), ST_UNKNOWN_RECORD},
        {"record type in other case", block(10, "city2", "pos", 10), ST_UNKNOWN_RECORD},
        {"empty record type", block(16, "", "", 10), ST_UNKNOWN_RECORD},
        {"key of the other record type", block(10, "City2", "state", 10), ST_UNKNOWN_KEY},
        {"empty key for a scan", block(12, "City2", "", 10), ST_UNKNOWN_KEY},
        {"key for a find", block(5, "State2", "capital"), ST_UNKNOWN_KEY},
        {"no data block", block(10, "City2", "pos", 0), ST_BAD_DATA_BLOCK},
        {"stale data block", block(10, "City2", "pos", 99), ST_BAD_DATA_BLOCK},
        {"data block one byte short", block(16, "City2", "", 11), ST_BAD_DATA_BLOCK},
        {"State2 block for a City2 add", block(17, "City2", "", 12), ST_BAD_DATA_BLOCK},
        {"no key block", block(14, "City2", "pos", 10, 0), ST_BAD_KEY_BLOCK},
        {"stale key block", block(14, "City2", "pos", 10, 99), ST_BAD_KEY_BLOCK},
        {"key block one byte short", block(14, "City2", "pos", 10, 21), ST_BAD_KEY_BLOCK},
        {"city key in a pos-sized block", block(14, "City2", "city", 10, 20), ST_BAD_KEY_BLOCK},
        {"state number in one byte", block(14, "State2", "stateno", 12, 23), ST_BAD_KEY_BLOCK},

        {"open before a database", block(0, "/tmp/maps/", "orbisdb2.dbd"), OK, false},
        {"open on a serving server passes the checks", block(0, "/tmp/maps/", "orbisdb2.dbd"), OK},
        {"close", block(1, "", ""), OK},
        {"get by key pos", block(14, "City2", "pos", 10, 20), OK},
        {"get by key state number", block(14, "State2", "stateno", 12, 22), OK},
        {"get by key state", block(14, "State2", "state", 12, 24), OK},
        {"larger blocks than needed", block(14, "State2", "stateno", 10, 24), OK},
        {"get current with an empty key", block(15, "City2", "", 10), OK},
        {"add", block(16, "City2", "", 10), OK},
        {"delete carries no block", block(18, "City2", ""), OK},
        {"find carries no block", block(7, "City2", "city"), OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dictionary pointer stands for the open database: with a null one, the record read
        // and the flush give ST_NOT_OPEN, while an open passes.
        const CheckedRequest r = checkRequest(c.b, c.open ? &dict : nullptr, sizeOf);
        EXPECT_EQ(r.status, c.want);
    }
}

TEST(RequestCheck, PassedRequestNamesItsRecordKeyAndBlocks) {
    const Dictionary dict = parseDictionary(ORBIS_DICTIONARY).value();
    const CheckedRequest r = checkRequest(block(14, "State2", "state", 12, 24), &dict, sizeOf);
    // Must stop here on a refusal, since the lines below use r.record and r.key as indices.
    ASSERT_EQ(r.status, OK);
    EXPECT_EQ(r.op, dbprotocol::Op::RecordGetByKey);
    EXPECT_EQ(dict.records[r.record].name, "State2");
    // The key index counts within the record's own keys. Comparing names keeps the test
    // independent of the order in the dictionary.
    EXPECT_EQ(dict.records[r.record].keys[r.key].name, "state");
    EXPECT_EQ(r.dataBlock, 12);
    EXPECT_EQ(r.keyBlock, 24);
}

} // namespace
