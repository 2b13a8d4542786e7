// SPDX-License-Identifier: GPL-3.0-or-later
// From CSV rows to records, with the checks of the data.
#include "tools/makedb/Gazetteer.h"

#include "geodata/Coords.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <set>

namespace makedb {
namespace {

constexpr int STATES = 51;
constexpr int MAXCITIES = 300;
// The marker's size is taken off the map's to get the highest position: 640 - 6 = 634 across and
// 400 - 6 = 394 down.
constexpr int MAPW = 640, MAPH = 400, MARKER = 6;

// Collects problems instead of throwing at the first one, so a single run can report them
// together. After a fault its methods still leave a usable value and the checks go on;
// buildGazetteer must therefore look at faults before it hands out any record. A missing column is
// different: CsvRow::at throws at once.
class Builder {
  public:
    std::vector<std::string> faults;
    std::vector<std::string> notes;

    // Copies a text into a field of the record: at most `most` characters (what the system itself
    // writes there), then the terminator; the rest of the field stays zero.
    template <std::size_t N>
    void text(char (&field)[N], const std::string& value, std::size_t most, const std::string& where) {
        static_assert(N > 0);
        for (unsigned char c : value)
            if (c < 0x20 || c > 0x7E) {
                faults.push_back(where + ": not plain ASCII text: " + value);
                // One fault per text is enough, however many bad characters it holds.
                break;
            }
        // The bound N - 1 keeps room for the terminator even if most is larger than the field
        // allows. With most 19 and a field of 20 or more bytes, a text of 25 characters keeps its
        // first 19 and leaves a note.
        const std::size_t n = std::min({value.size(), most, N - 1});
        if (n < value.size())
            notes.push_back(where + ": cut to " + std::to_string(n) + " characters: " + value);
        // Clearing the whole field supplies the terminator and leaves no stray bytes behind it,
        // which matters because the records are stored byte for byte.
        std::memset(field, 0, N);
        std::memcpy(field, value.data(), n);
    }

    int number(const std::string& value, int low, int high, const std::string& where) {
        int v = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // The whole text must be the number: 12a stops the parse at the a and is refused, as are
        // an empty text, a leading blank and a plus sign.
        if (ec != std::errc() || end != value.data() + value.size() || v < low || v > high) {
            faults.push_back(where + ": " + (value.empty() ? "empty" : value) + " is not a number in " +
                             std::to_string(low) + ".." + std::to_string(high));
            // The low bound stands in so that the remaining checks can run. It may draw a second
            // fault, such as state number 0 twice.
            return low;
        }
        return v;
    }
};

std::string at(const CsvRow& r, const char* file) {
    return std::string(file) + ":" + std::to_string(r.line);
}

} // namespace

Gazetteer buildGazetteer(const std::vector<CsvRow>& stateRows, const std::vector<CsvRow>& cityRows) {
    Builder b;
    Gazetteer g;
    std::map<std::string, std::int16_t> numberOf;
    std::set<int> numbers;
    for (const CsvRow& r : stateRows) {
        const std::string where = at(r, "states.csv");
        // Zeroed first, so that members not set below, the userinfo among them, stay empty.
        State2 s{};
        s.stateno = static_cast<std::int16_t>(b.number(r.at("stateno"), 0, STATES - 1, where));
        b.text(s.state, r.at("state"), 20, where);
        b.text(s.nickname, r.at("nickname"), 20, where);
        b.text(s.population, r.at("population"), 11, where);
        b.text(s.area, r.at("area"), 11, where);
        b.text(s.industry1, r.at("industry1"), 19, where);
        b.text(s.industry2, r.at("industry2"), 19, where);
        b.text(s.industry3, r.at("industry3"), 19, where);
        b.text(s.industry4, r.at("industry4"), 19, where);
        b.text(s.capital, r.at("capital"), 19, where);
        b.text(s.tree, r.at("tree"), 19, where);
        b.text(s.bird, r.at("bird"), 19, where);
        b.text(s.flower, r.at("flower"), 19, where);
        b.text(s.motto, r.at("motto"), 44, where);
        if (!numbers.insert(s.stateno).second)
            b.faults.push_back(where + ": state number " + std::to_string(s.stateno) + " twice");
        // The city lists split "city,  state" at its last ",  ".
        if (std::strstr(s.state, ",  ") != nullptr)
            b.faults.push_back(where + ": the state name " + std::string(s.state) +
                               " holds a comma followed by two blanks, which the city lists cannot split");
        // The key is the name as stored, after any cut, so two names that differ only beyond the
        // cut count as the same state.
        if (!numberOf.emplace(s.state, s.stateno).second)
            b.faults.push_back(where + ": state " + std::string(s.state) + " twice");
        g.states.push_back(s);
    }
    // Together with the range and the duplicate check this proves that the numbers are exactly 0
    // to 50, with no gap.
    if (g.states.size() != STATES)
        b.faults.push_back("states.csv: " + std::to_string(g.states.size()) + " states, not 51");
    if (cityRows.size() > MAXCITIES)
        b.faults.push_back("cities.csv: " + std::to_string(cityRows.size()) + " cities, more than 300");

    std::set<std::string> keys;
    std::map<std::int16_t, std::set<std::string>> citiesOf;
    for (const CsvRow& r : cityRows) {
        const std::string where = at(r, "cities.csv");
        City2 c{};
        const int x = b.number(r.at("x"), 0, MAPW - MARKER, where + " x");
        const int y = b.number(r.at("y"), 0, MAPH - MARKER, where + " y");
        // Needs x and y within the map, which number() ensures even for a bad value by returning
        // 0.
        MAKECOORDS(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), c.pos);
        b.text(c.city, r.at("city"), 19, where);
        b.text(c.population, r.at("population"), 11, where);
        b.text(c.county, r.at("county"), 19, where);
        b.text(c.founded, r.at("founded"), 7, where);
        b.text(c.location, r.at("location"), 85, where);
        b.text(c.industry1, r.at("industry1"), 19, where);
        b.text(c.industry2, r.at("industry2"), 19, where);
        b.text(c.industry3, r.at("industry3"), 19, where);
        b.text(c.industry4, r.at("industry4"), 19, where);
        b.text(c.college1, r.at("college1"), 25, where);
        b.text(c.college2, r.at("college2"), 25, where);
        // The name must match a stored state name exactly, capitals and blanks included.
        const auto state = numberOf.find(r.at("state"));
        if (state == numberOf.end())
            b.faults.push_back(where + ": unknown state " + r.at("state"));
        else
            c.stateno = state->second;
        c.butcolor = 0;
        // The position key must be unique among all cities, whatever their state.
        if (!keys.insert(c.pos).second)
            b.faults.push_back(where + ": a second city at " + std::string(c.pos));
        // The stored name is kept here. City and capital are both limited to 19 characters, so the
        // check below compares like with like.
        citiesOf[c.stateno].insert(c.city);
        g.cities.push_back(c);
    }
    // Runs after all cities are read, since a capital may stand anywhere in the list. A city of
    // the same name in another state does not count, and a state without cities fails here too.
    for (const State2& s : g.states)
        if (!citiesOf[s.stateno].count(s.capital))
            b.faults.push_back("states.csv: the capital " + std::string(s.capital) + " of " + s.state +
                               " is not among its cities");
    if (!b.faults.empty()) {
        std::string all;
        for (const auto& f : b.faults)
            all += f + "\n";
        throw CsvError(all);
    }
    g.notes = std::move(b.notes);
    return g;
}

} // namespace makedb
