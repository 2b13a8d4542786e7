// SPDX-License-Identifier: GPL-3.0-or-later
// The build of the first database: the CSV reader and the checks of the gazetteer.
#include "tools/makedb/Csv.h"
#include "tools/makedb/Gazetteer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace makedb;

namespace {

TEST(Csv, QuotedFieldsHoldCommasQuotesAndLineBreaks) {
    // The first record ends in CRLF and the second in LF. Inside quotes a comma, a doubled quote
    // and a line break are all data, so the text holds two records, not three. The comma before
    // the last line break opens one more, empty field, which is why "c" of the second row is
    // present as "".
    const auto rows = parseCsv("a,b,c\n1,\"2,5\",\"say \"\"hi\"\"\"\r\n,\"two\nlines\",\n", "t.csv");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("b"), "2,5");
    EXPECT_EQ(rows[0].at("c"), "say \"hi\"");
    EXPECT_EQ(rows[1].at("a"), "");
    EXPECT_EQ(rows[1].at("b"), "two\nlines");
    EXPECT_EQ(rows[1].at("c"), "");
}

TEST(Csv, MalformedFilesAreRefusedWithTheLine) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {{"", "no header"}, {"a,b\n1,2\n3\n", "t.csv:3: 1 fields"}, {"a,b\n1,\"2\n", "unterminated"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseCsv(c.text, "t.csv");
            // ADD_FAILURE does not leave the test, so the remaining cases still run after one text
            // was wrongly accepted.
            ADD_FAILURE() << "accepted";
        } catch (const CsvError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

// 51 states "S0".."S50", each with its capital "C<n>" on file at (n, n).
struct Data {
    // The two lists run in parallel: cities[i] is the capital of states[i]. A test that renames a
    // state must rename it in its city too, or the pair no longer matches.
    std::vector<CsvRow> states, cities;
    Data() {
        for (int i = 0; i < 51; ++i) {
            CsvRow s;
            s.line = i + 2;
            s.fields = {{"stateno", std::to_string(i)},
                        {"state", "S" + std::to_string(i)},
                        {"nickname", "N"},
                        {"population", "1"},
                        {"area", "2"},
                        {"capital", "C" + std::to_string(i)},
                        {"tree", "t"},
                        {"bird", "b"},
                        {"flower", "f"},
                        {"motto", "m"},
                        {"industry1", "i"},
                        {"industry2", ""},
                        {"industry3", ""},
                        {"industry4", ""}};
            states.push_back(s);
            cities.push_back(city("C" + std::to_string(i), "S" + std::to_string(i), i, i));
        }
    }
    static CsvRow city(const std::string& name, const std::string& state, int x, int y) {
        CsvRow c;
        c.line = 2;
        c.fields = {{"city", name},           {"state", state},        {"population", "10"},
                    {"county", "K"},          {"founded", "1900"},     {"location", "L"},
                    {"industry1", "a"},       {"industry2", "b"},      {"industry3", "c"},
                    {"industry4", "d"},       {"college1", "u"},       {"college2", ""},
                    {"x", std::to_string(x)}, {"y", std::to_string(y)}};
        return c;
    }
};

TEST(Gazetteer, RecordsCarryTheFieldsCutAndTerminated) {
    Data d;
    // 100 characters are more than the record keeps: 85 remain, followed by the terminator that
    // strlen relies on.
    d.cities[0].fields["location"] = std::string(100, 'L');
    const Gazetteer g = buildGazetteer(d.states, d.cities);
    ASSERT_EQ(g.states.size(), 51u);
    ASSERT_EQ(g.cities.size(), 51u);
    const City2& c = g.cities[0];
    EXPECT_STREQ(c.pos, "0*0");
    EXPECT_STREQ(c.city, "C0");
    EXPECT_EQ(std::strlen(c.location), 85u);
    // The number is found through the state's name: city 7 says "S7", whose stateno is 7.
    EXPECT_EQ(g.cities[7].stateno, 7);
    EXPECT_EQ(c.butcolor, 0);
    for (char b : c.userinfo)
        ASSERT_EQ(b, 0);
    // One note is expected from data in which a single field, the location of city 0, is too long.
    EXPECT_EQ(g.notes.size(), 1u);
    EXPECT_STREQ(g.states[5].capital, "C5");
}

TEST(Gazetteer, FaultyDataIsRefusedWithEveryReason) {
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // Data it changes as its argument.
        void (*spoil)(Data&);
        const char* reason;
    } cases[] = {
        {"a state missing", [](Data& d) { d.states.pop_back(); }, "50 states, not 51"},
        {"state number twice", [](Data& d) { d.states[1].fields["stateno"] = "0"; }, "state number 0 twice"},
        {"state number outside", [](Data& d) { d.states[1].fields["stateno"] = "51"; },
         "not a number in 0..50"},
        {"unknown state", [](Data& d) { d.cities.push_back(Data::city("X", "Atlantis", 300, 300)); },
         "unknown state Atlantis"},
        {"two cities at one place", [](Data& d) { d.cities.push_back(Data::city("X", "S1", 0, 0)); },
         "a second city at 0*0"},
        {"marker off the map", [](Data& d) { d.cities.push_back(Data::city("X", "S1", 635, 10)); },
         "not a number in 0..634"},
        {"capital not among its cities", [](Data& d) { d.cities[3].fields["state"] = "S4"; },
         "capital C3 of S3"},
        {"capital in another letter case", [](Data& d) { d.cities[9].fields["city"] = "c9"; },
         "capital C9 of S9"},
        {"a state name the city lists cannot split",
         [](Data& d) {
             // State and capital change together, so the capital is still found in its state and
             // the name itself is the only fault.
             d.states[1].fields["state"] = "Kent,  East";
             d.cities[1].fields["state"] = "Kent,  East";
         },
         "states.csv:3: the state name Kent,  East holds a comma followed by two blanks"},
        {"text not ASCII",
         [](Data& d) {
             // The literal is split because a hex escape takes every hex digit that follows:
             // unsplit, the "a" would be read as part of \xb1.
             d.cities[2].fields["county"] = "Do\xc3\xb1"
                                            "a Ana";
         },
         "not plain ASCII"},
        {"more than 300 cities",
         [](Data& d) {
             // 51 capitals and 250 more make 301, one over the limit. With x from 100 to 349 and y
             // at 300, no two share a place and none meets a capital on the diagonal up to 50*50.
             for (int i = 0; i < 250; ++i)
                 d.cities.push_back(Data::city("X" + std::to_string(i), "S1", 100 + i, 300));
         },
         "more than 300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so that one case's damage cannot cause the refusal expected of
        // the next.
        Data d;
        c.spoil(d);
        try {
            buildGazetteer(d.states, d.cities);
            ADD_FAILURE() << "accepted";
        } catch (const CsvError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

} // namespace
