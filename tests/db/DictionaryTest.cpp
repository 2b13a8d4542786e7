// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary parser: the Orbis dictionary read back, and every malformed one refused with a reason.
#include "dbserver/Dictionary.h"
#include "tests/db/OrbisDictionary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace dbserver;

namespace {

// The dictionary is parsed once and its definitions are checked one by one. Record and key names
// are looked up through the find functions, whose result serves as an index into the vector; a
// name that is not there gives a false result.
TEST(Dictionary, ReadsRecordTypesAndKeys) {
    auto r = parseDictionary(ORBIS_DICTIONARY);
    ASSERT_TRUE(r.ok()) << r.why();
    const Dictionary& d = r.value();
    ASSERT_EQ(d.records.size(), 2u);
    const RecordDef& city = d.records[*d.findRecord("City2")];
    EXPECT_EQ(city.size, 911u);
    // Stops the test here if the count differs, since keys[1] is read next.
    ASSERT_EQ(city.keys.size(), 2u);
    EXPECT_EQ(city.keys[1].name, "city");
    EXPECT_EQ(city.keys[1].type, KeyType::Text);
    EXPECT_EQ(city.keys[1].offset, 8u);
    EXPECT_EQ(city.keys[1].width, 20u);
    const RecordDef& state = d.records[*d.findRecord("State2")];
    EXPECT_EQ(state.size, 276u);
    EXPECT_EQ(state.keys[*state.findKey("stateno")].type, KeyType::Int16);
    EXPECT_EQ(state.keys[*state.findKey("state")].offset, 2u);
    EXPECT_FALSE(d.findRecord("city2")); // names compare exactly
    EXPECT_FALSE(city.findKey("stateno"));
}

TEST(Dictionary, RefusesMalformedText) {
    const struct {
        const char* text;
        // A fragment of the expected message, so the rest of its wording may change. Several cases
        // sit right at a limit: size 32768 is one more than a signed 16-bit number holds, and a
        // key at offset 905 of width 8 ends at 913, past the record's 911 bytes.
        const char* reason;
    } cases[] = {
        {"", "no record type"},
        {"# only a comment\n", "no record type"},
        {"record City2 911\n", "declares no key"},
        {"record City2 911\nrecord State2 276\nkey state text 2 21\n", "declares no key"},
        {"key pos text 0 8\n", "key before any record"},
        {"record City2\nkey pos text 0 8\n", "expected: record"},
        {"record City2 911 extra\nkey pos text 0 8\n", "expected: record"},
        {"record City2 0\nkey pos text 0 8\n", "record size"},
        {"record City2 32768\nkey pos text 0 8\n", "record size"},
        {"record City2 -5\nkey pos text 0 8\n", "record size"},
        {"record City2 9x1\nkey pos text 0 8\n", "record size"},
        {"record City-2 911\nkey pos text 0 8\n", "bad record type name"},
        {"record City2 911\nkey p;drop text 0 8\n", "bad key name"},
        {"record City2 911\nkey pos text 0\n", "expected: key"},
        {"record City2 911\nkey pos blob 0 8\n", "text or int16"},
        {"record City2 911\nkey pos text 0 0\n", "offset or width"},
        {"record City2 911\nkey pos text 905 8\n", "inside its record"},
        {"record State2 276\nkey stateno int16 0 4\n", "2 bytes wide"},
        {"record City2 911\nkey pos text 0 8\nkey pos text 8 20\n", "declared twice"},
        {"record City2 911\nkey pos text 0 8\nrecord City2 911\nkey pos text 0 8\n", "declared twice"},
        {"record City2 911\nkey pos text 0 8\nset CityState City2 State2\n", "unknown declaration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = parseDictionary(c.text);
        // Ends the whole test at the first text that is accepted, because status and reason mean
        // something only for a refusal.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.status(), ST_BAD_DICTIONARY);
        EXPECT_NE(r.why().find(c.reason), std::string::npos) << r.why();
    }
}

TEST(Dictionary, NamesTheLineOfTheFault) {
    auto r = parseDictionary("record City2 911\nkey pos text 0 8\n\nkey city text 8 2000\n");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.why().find("line 4"), std::string::npos) << r.why();
}

TEST(Dictionary, NameLengthsFollowTheRequestFields) {
    const std::string rec66(66, 'R');
    const std::string key31(31, 'k');
    // Both names are at their longest here, 66 and 31 characters. The next two checks lengthen one
    // name each, so each limit is tested alone.
    EXPECT_TRUE(parseDictionary("record " + rec66 + " 10\nkey " + key31 + " text 0 4\n").ok());
    EXPECT_FALSE(parseDictionary("record " + rec66 + "R 10\nkey k text 0 4\n").ok());
    EXPECT_FALSE(parseDictionary("record R 10\nkey " + key31 + "k text 0 4\n").ok());
}

TEST(Dictionary, MissingOrBinaryFileIsRefused) {
    // The process id keeps test programs that run at the same time out of each other's directory.
    const auto dir = std::filesystem::path(testing::TempDir()) / ("dict-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto missing = loadDictionary(dir / "none.dbd");
    EXPECT_EQ(missing.status(), ST_NO_DICTIONARY);

    {
        // The inner scope closes the stream, so the bytes are in the file before it is loaded.
        std::ofstream out(dir / "binary.dbd", std::ios::binary);
        // The zero byte is streamed as a char of its own; inside the string literal it would end
        // the output there.
        out << "record City2 911\n" << '\0' << "key pos text 0 8\n";
    }
    EXPECT_EQ(loadDictionary(dir / "binary.dbd").status(), ST_BAD_DICTIONARY);

    {
        std::ofstream out(dir / "good.dbd", std::ios::binary);
        out << "record City2 911\r\nkey pos text 0 8\r\n";
    }
    // Lines ending in CR LF must parse as well, so the CR may not count as part of the width 8.
    EXPECT_TRUE(loadDictionary(dir / "good.dbd").ok());
    std::filesystem::remove_all(dir);
}

TEST(Dictionary, KeyValuesStopAtTheTerminator) {
    const KeyDef text{"pos", KeyType::Text, 0, 8};
    const std::uint8_t withJunk[8] = {'1', '2', '*', '3', 0, 'x', 'y', 'z'};
    KeyValue v = keyValueOf(text, withJunk);
    EXPECT_EQ(std::string(v.text.begin(), v.text.end()), "12*3");
    const std::uint8_t full[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    v = keyValueOf(text, full);
    EXPECT_EQ(v.text.size(), 8u); // a text without terminator takes its whole width

    const KeyDef number{"stateno", KeyType::Int16, 0, 2};
    // Low byte first: 0xFE, 0xFF is 0xFFFE, which as a signed 16-bit number is 65534 - 65536 = -2.
    const std::uint8_t minusTwo[2] = {0xFE, 0xFF};
    EXPECT_EQ(keyValueOf(number, minusTwo).number, -2);
}

} // namespace
