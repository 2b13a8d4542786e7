// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol table: every operation's entry, the request block's layout through the encoder and the
// decoder, and the statuses of both sides.
#include "dbprotocol/Protocol.h"
#include "dbprotocol/Status.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <set>
#include <string>

using namespace dbprotocol;

namespace {

// The kinds of operations 0 to 29, as the protocol lists them.
constexpr std::array<int, 30> LISTED_KINDS = {3, 1, 1, 4, 4, 3, 3, 3, 3, 5, 5, 5, 5, 5, 6,
                                              5, 4, 4, 2, 3, 3, 3, 3, 5, 5, 5, 5, 5, 3, 3};

TEST(Protocol, EveryOperationRoundTripsThroughTheRequestBlock) {
    for (int n = 0; n < OPERATION_COUNT; ++n) {
        const Operation& op = OPERATIONS[n];
        SCOPED_TRACE(std::string(op.dbFunction));
        EXPECT_EQ(static_cast<int>(op.number), n);
        EXPECT_EQ(op.kind, LISTED_KINDS[n]);
        // Only the operations that carry a buffer have an XDB twin, named after the DB function.
        if (op.kind >= 4)
            EXPECT_EQ(op.xdbFunction, "X" + std::string(op.dbFunction));
        else
            EXPECT_TRUE(op.xdbFunction.empty());

        std::array<std::uint8_t, request::SIZE> block{};
        const Request sent{static_cast<std::int16_t>(n), "City2", "pos", 0x1234, 0xBEEF};
        encodeRequest(block, sent);
        const Decoded got = decodeRequest(block);
        const Kind& k = KINDS[op.kind];
        EXPECT_EQ(got.req.operation, n);
        EXPECT_TRUE(got.name1Terminated);
        EXPECT_TRUE(got.name2Terminated);
        EXPECT_EQ(got.req.name1, k.name1 ? "City2" : "");
        EXPECT_EQ(got.req.name2, k.name2 ? "pos" : "");
        EXPECT_EQ(got.req.dataBlock, k.dataBlock ? 0x1234 : 0);
        EXPECT_EQ(got.req.keyBlock, k.keyBlock ? 0xBEEF : 0);
    }
}

TEST(Protocol, BlockLayoutIsLittleEndianAtTheListedOffsets) {
    std::array<std::uint8_t, request::SIZE> block{};
    encodeRequest(block, Request{14, "City2", "pos", 0x0102, 0x0304});
    EXPECT_EQ(block[0], 14);
    EXPECT_EQ(block[1], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[2])), "City2");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[69])), "pos");
    EXPECT_EQ(block[101], 0x02);
    EXPECT_EQ(block[102], 0x01);
    EXPECT_EQ(block[103], 0x04);
    EXPECT_EQ(block[104], 0x03);
}

TEST(Protocol, LongestNamesFillTheirFieldsAndLongerOnesAreCut) {
    std::array<std::uint8_t, request::SIZE> block{};
    const std::string full1(request::NAME1_MAX, 'a');
    const std::string full2(request::NAME2_MAX, 'b');
    encodeRequest(block, Request{14, full1, full2, 7, 9});
    Decoded d = decodeRequest(block);
    EXPECT_EQ(d.req.name1, full1);
    EXPECT_EQ(d.req.name2, full2);
    EXPECT_EQ(d.req.dataBlock, 7); // not overrun by the names

    block.fill(0);
    encodeRequest(block, Request{14, full1 + "xyz", full2 + "xyz", 7, 9});
    d = decodeRequest(block);
    EXPECT_EQ(d.req.name1, full1);
    EXPECT_EQ(d.req.name2, full2);
    EXPECT_EQ(d.req.dataBlock, 7);
    EXPECT_EQ(d.req.keyBlock, 9);
}

TEST(Protocol, DecoderTellsAnUnterminatedName) {
    std::array<std::uint8_t, request::SIZE> block{};
    for (std::size_t i = 0; i < request::NAME2.width; ++i)
        block[request::NAME2.offset + i] = 'k';
    const Decoded d = decodeRequest(block);
    EXPECT_TRUE(d.name1Terminated);
    EXPECT_FALSE(d.name2Terminated);
    EXPECT_EQ(d.req.name2.size(), request::NAME2.width);
}

TEST(Protocol, StatusesOfBothSidesAreDistinctAndTold) {
    std::set<Status> seen{OK};
    for (const auto& e : STATUSES) {
        SCOPED_TRACE(std::string(e.name));
        EXPECT_TRUE(seen.insert(e.value).second);
        EXPECT_EQ(isClientStatus(e.value), e.side == Side::Client);
        EXPECT_FALSE(isStartError(e.value));
        EXPECT_FALSE(e.meaning.empty());
    }
    // A start error keeps LoadModule's value in its high word: "not found" reads 196605.
    EXPECT_EQ(startError(2), 196605);
    EXPECT_TRUE(isStartError(startError(31)));
    EXPECT_TRUE(isClientStatus(startError(2)));
    // -3 would read as a start error; the client's "name too long" must not.
    EXPECT_TRUE(isStartError(-3));
    EXPECT_FALSE(isStartError(ST_NAME_TOO_LONG));
}

// Every status of the table comes back from its number, and its constant is its row's number; a number
// no one gives, OK and a start error have no row.
TEST(Protocol, EveryStatusRoundTripsThroughItsNumber) {
    const std::pair<Status, std::string_view> constants[] = {
        {ST_NAME_TOO_LONG, "NAME_TOO_LONG"}, {ST_NO_SERVER, "NO_SERVER"}, {ST_ALREADY_SERVED, "ALREADY_SERVED"},
        {ST_END, "END"},                     {ST_NOT_OPENER, "NOT_OPENER"}, {ST_NO_DATA_FILE, "NO_DATA_FILE"}};
    for (const auto& [value, name] : constants) {
        SCOPED_TRACE(std::string(name));
        ASSERT_NE(findStatus(value), nullptr);
        EXPECT_EQ(findStatus(value)->name, name);
    }
    for (const auto& e : STATUSES) {
        SCOPED_TRACE(std::string(e.name));
        ASSERT_NE(findStatus(e.value), nullptr);
        EXPECT_EQ(findStatus(e.value), &e);
    }
    for (const Status none : {OK, Status{-3}, Status{1}, Status{99}, Status{137}, startError(2)}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(findStatus(none), nullptr);
    }
}

// What each operation is, as the server's checks and its steps read it.
TEST(Protocol, OperationsSayWhatTheyAre) {
    for (const Operation& op : OPERATIONS) {
        SCOPED_TRACE(std::string(op.dbFunction));
        const Kind& k = KINDS[op.kind];
        // A key is named in the second name; a step moves along a key.
        if (op.usesKey) {
            EXPECT_TRUE(k.name2);
        }
        EXPECT_EQ(op.step != Step::None, op.usesKey && op.number != Op::RecordGetByKey);
        EXPECT_EQ(op.onSet, std::string_view(op.dbFunction).starts_with("DBSET"));
        EXPECT_EQ(isSetOperation(number(op.number)), op.onSet);
        EXPECT_EQ(&operation(op.number), &op);
    }
    EXPECT_EQ(operation(Op::RecordGetPrev).step, Step::Prev);
    EXPECT_EQ(operation(Op::RecordFindLast).step, Step::Last);
    for (const Op unserved : {Op::RecordGetCurrency, Op::RecordUpdCurrency, Op::RecordFindByKey})
        EXPECT_FALSE(operation(unserved).served);
    EXPECT_FALSE(isOperation(-1));
    EXPECT_FALSE(isOperation(OPERATION_COUNT));
    EXPECT_FALSE(isSetOperation(OPERATION_COUNT));
}

// dbserver's README lists every status in its table, by number and name.
TEST(Protocol, ServerReadmeListsEveryStatus) {
    std::ifstream file(ORBIS_SOURCE_DIR "/dbserver/README.md");
    ASSERT_TRUE(file) << "dbserver/README.md";
    std::stringstream text;
    text << file.rdbuf();
    for (const auto& e : STATUSES) {
        if (e.side != Side::Server)
            continue;
        const std::string row = "| " + std::to_string(e.value) + " | " + std::string(e.name) + " |";
        EXPECT_NE(text.str().find(row), std::string::npos) << row;
    }
}

} // namespace
