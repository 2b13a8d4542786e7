// SPDX-License-Identifier: GPL-3.0-or-later
// The range window's arrows and increment, and the tests that the population and age inquiries put
// each City2 record to: the digits of a population, the founding year by the decimal conversion, the
// current year from the local calendar date, inclusive and inverted ranges.
#include "tests/lists/ListTestHelpers.h"

#include <climits>
#include <cstdlib>
#include <ctime>

using namespace liststest;

namespace {

void pickRange(automation::Dialog& w, int criterion) {
    w.click(criterion);
    w.settle();
    w.click(INQOKAY);
}

// The items of the result list of a request served by the next city list (here Locate City's).
std::vector<std::string> resultOf(Driver& run, std::int16_t request, LONG low, LONG high,
                                  std::string* caption = nullptr) {
    LLOWRNG = low;
    LHIGHRNG = high;
    std::snprintf(CLOWRNG, sizeof CLOWRNG, "%d", low);
    std::snprintf(CHIGHRNG, sizeof CHIGHRNG, "%d", high);
    NINQTYPE = request;
    std::vector<std::string> items;
    run.commandInto(IDM_LOCATECITY, CITYLISTDLG, [&](automation::Dialog& w) {
        items = w.items(CITYITEMS);
        if (caption != nullptr)
            *caption = w.caption();
        w.click(CITYCANCEL);
    });
    EXPECT_EQ(NINQTYPE, 0);
    return items;
}

std::time_t fixedNow = 0;
std::time_t pinnedClock() {
    return fixedNow;
}

std::time_t utc(int year, int month, int day, int hour) {
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    return timegm(&t);
}

// The clock and the time zone of a test, put back when it ends.
class PinnedDate {
  public:
    PinnedDate(std::time_t now, const char* zone) {
        const char* before = std::getenv("TZ");
        hadZone_ = before != nullptr;
        if (hadZone_)
            zone_ = before;
        setenv("TZ", zone, 1);
        tzset();
        fixedNow = now;
        INQCLOCK = pinnedClock;
    }
    ~PinnedDate() {
        INQCLOCK = nullptr;
        if (hadZone_)
            setenv("TZ", zone_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    bool hadZone_ = false;
    std::string zone_;
};

} // namespace

TEST(StripNonNum, ReadsTheDigitsAloneAndStopsAtTheLargestNumber) {
    struct Case {
        const char* text;
        LONG value;
    };
    const Case cases[] = {
        {"1,234,567", 1234567},
        {"2.5 million", 25},
        {"", 0},
        {"none", 0},
        {"-1,000", 1000},
        {"99999999999", INT32_MAX},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"0000000012", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char field[12] = {};
        std::snprintf(field, sizeof field, "%s", c.text);
        EXPECT_EQ(STRIPNONNUM(field, sizeof field), c.value);
    }
    // A field without its terminator is read to its width and no further.
    const char unterminated[16] = {'1', '2', '3', '4', '5', '6', '7', '8',
                                   '9', '0', '1', '2', '9', '9', '9', '\0'};
    EXPECT_EQ(STRIPNONNUM(unterminated, 12), INT32_MAX);
    EXPECT_EQ(STRIPNONNUM(unterminated, 9), 123456789);
}

// The increment is read afresh at every arrow event, at most its first five characters, by the
// decimal conversion; each arrow changes its own end, shown at once; Escape leaves both windows open.
TEST(RangeWindow, ArrowsStepTheirEndByTheIncrementReadAtEachEvent) {
    struct Step {
        const char* increment;
        int arrows;
        bool upper;
        const char* high;
        const char* low;
    };
    const Step steps[] = {
        {"0", HIGHARROWS, true, "0", "0"}, // as after start-up: nothing changes
        {"50000", HIGHARROWS, true, "50000", "0"},
        {"123456", HIGHARROWS, true, "62345", "0"}, // 12345: the first five characters
        {"123456", LOWARROWS, false, "62345", "-12345"},
        {"7", LOWARROWS, true, "62345", "-12338"}, // changed between two clicks
        {"7", HIGHARROWS, false, "62338", "-12338"},
        {"abc", HIGHARROWS, true, "62338", "-12338"},   // not a number: 0
        {" -20x", HIGHARROWS, true, "62318", "-12338"}, // blanks, a sign, digits up to the first other
    };
    runOrbis({}, [&](Driver& run) {
        bool inquireEscapeIgnored = false, rangeEscapeIgnored = false;
        std::vector<std::string> initial;
        run.onDialog(RANGEDLG, [&](automation::Dialog& w) {
            initial = {w.caption(), w.text(HIGH), w.text(LOW), w.text(INCREMENT)};
            for (const Step& step : steps) {
                SCOPED_TRACE(testing::Message()
                             << step.increment << " at " << step.arrows << (step.upper ? " up" : " down"));
                w.setText(INCREMENT, step.increment);
                if (step.upper)
                    w.pressUpper(step.arrows);
                else
                    w.pressLower(step.arrows);
                w.settle();
                EXPECT_EQ(w.text(HIGH), step.high);
                EXPECT_EQ(w.text(LOW), step.low);
            }
            w.pressEscape();
            w.settle();
            rangeEscapeIgnored = w.isOpen();
            w.click(RANGECANCEL);
        });
        run.commandInto(IDM_INQUIRECITY, INQUIREDLG, [&](automation::Dialog& w) {
            w.pressEscape();
            w.settle();
            inquireEscapeIgnored = w.isOpen();
            pickRange(w, BYPOP);
        });
        EXPECT_EQ(initial, (std::vector<std::string>{"Population Range", "0", "0", "0"}));
        EXPECT_TRUE(inquireEscapeIgnored);
        EXPECT_TRUE(rangeEscapeIgnored);
        EXPECT_EQ(LHIGHRNG, 62318);
        EXPECT_EQ(LLOWRNG, -12338);
        EXPECT_EQ(LINC, -20);
        EXPECT_EQ(NINQTYPE, 0);
    });
    expectNoProblems();
}

// A held arrow repeats its step; the ends stop at the limits of a signed 32-bit number.
TEST(RangeWindow, AHeldArrowRepeatsAndTheEndsStopAtTheLimits) {
    runOrbis({}, [](Driver& run) {
        LONG held = 0;
        std::string top, bottom;
        run.onDialog(RANGEDLG, [&](automation::Dialog& w) {
            w.setText(INCREMENT, "1");
            w.pressUpper(LOWARROWS, 900);
            w.settle();
            held = LLOWRNG;
            LHIGHRNG = INT32_MAX - 5;
            LLOWRNG = INT32_MIN + 5;
            w.setText(INCREMENT, "99999");
            w.pressUpper(HIGHARROWS);
            w.pressUpper(HIGHARROWS);
            w.pressLower(LOWARROWS);
            w.settle();
            top = w.text(HIGH);
            bottom = w.text(LOW);
            w.click(RANGECANCEL);
        });
        run.commandInto(IDM_INQUIRECITY, INQUIREDLG, [](automation::Dialog& w) { pickRange(w, BYAGE); });
        EXPECT_GE(held, 3);
        EXPECT_EQ(top, "2147483647");
        EXPECT_EQ(bottom, "-2147483648");
        EXPECT_EQ(LHIGHRNG, INT32_MAX);
        EXPECT_EQ(LLOWRNG, INT32_MIN);
    });
    expectNoProblems();
}

// Through the range window: an inverted range gives an empty list whose caption shows both values,
// and a range in order gives the caption "City Pop:     " low " - " high.
TEST(PopulationInquiry, AnInvertedRangeGivesAnEmptyListWithBothValuesInTheCaption) {
    RunOptions options;
    options.extraCities = {ownCity("Smallton", 0, 9, "3,000")};
    runOrbis(options, [](Driver& run) {
        for (auto [low, high, caption, inverted] :
             {std::tuple{"5000", "1000", "City Pop:     5000 - 1000", true},
              std::tuple{"1000", "5000", "City Pop:     1000 - 5000", false}}) {
            SCOPED_TRACE(caption);
            LLOWRNG = LHIGHRNG = 0;
            std::string shown;
            std::vector<std::string> items;
            run.onDialog(RANGEDLG, [&](automation::Dialog& w) {
                w.setText(INCREMENT, low);
                w.pressUpper(LOWARROWS);
                w.settle();
                w.setText(INCREMENT, high);
                w.pressUpper(HIGHARROWS);
                w.settle();
                w.click(RANGEOKAY);
            });
            run.onDialog(CITYLISTDLG, [&](automation::Dialog& w) {
                shown = w.caption();
                items = w.items(CITYITEMS);
                w.click(CITYCANCEL);
            });
            run.commandInto(IDM_INQUIRECITY, INQUIREDLG, [](automation::Dialog& w) { pickRange(w, BYPOP); });
            EXPECT_EQ(shown, caption);
            if (inverted)
                EXPECT_TRUE(items.empty());
            else
                EXPECT_TRUE(contains(items, "Smallton,  Florida"));
        }
    });
    expectNoProblems();
}

TEST(PopulationInquiry, RangeEndsAreInclusive) {
    RunOptions options;
    options.extraCities = {ownCity("Roundton", 0, 9, "100,000"), ownCity("Oddton", 1, 9, "100 001 people")};
    runOrbis(options, [](Driver& run) {
        struct Case {
            LONG low, high;
            bool round, odd;
        };
        for (const Case& c : {Case{100000, 100000, true, false}, Case{100001, 100001, false, true},
                              Case{99999, 100001, true, true}, Case{100002, 200000, false, false}}) {
            SCOPED_TRACE(testing::Message() << c.low << " - " << c.high);
            const auto items = resultOf(run, INQBYPOP, c.low, c.high);
            EXPECT_EQ(contains(items, "Roundton,  Florida"), c.round);
            EXPECT_EQ(contains(items, "Oddton,  Florida"), c.odd);
        }
    });
    expectNoProblems();
}

// The founding year is the standard decimal conversion of the founded text; the current year is
// pinned to 2026.
TEST(AgeInquiry, TheFoundingYearIsTheDecimalConversionOfTheFoundedText) {
    struct Case {
        const char* city;
        const char* founded;
        LONG age;
    };
    const Case cases[] = {
        {"Decadeton", "1850s", 176}, {"Circaton", "c. 1850", 2026}, {"Blankton", "", 2026},
        {"Oldton", "-500", 2526},    {"Signton", " +1900", 126},
    };
    RunOptions options;
    for (std::size_t k = 0; k < std::size(cases); ++k)
        options.extraCities.push_back(
            ownCity(cases[k].city, static_cast<int>(k), 9, "1,234", cases[k].founded));
    PinnedDate date(utc(2026, 6, 15, 12), "UTC0");
    runOrbis(options, [&](Driver& run) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.city);
            const std::string item = std::string(c.city) + ",  Florida";
            std::string caption;
            EXPECT_TRUE(contains(resultOf(run, INQBYAGE, c.age, c.age, &caption), item));
            EXPECT_EQ(caption, "City Age:     " + std::to_string(c.age) + " - " + std::to_string(c.age));
            EXPECT_FALSE(contains(resultOf(run, INQBYAGE, c.age + 1, c.age + 1), item));
            EXPECT_FALSE(contains(resultOf(run, INQBYAGE, c.age - 1, c.age - 1), item));
        }
    });
    expectNoProblems();
}

// Near New Year the local calendar year, not the UTC year, is the current year.
TEST(AgeInquiry, TheCurrentYearIsTheYearOfTheLocalDate) {
    struct Case {
        const char* zone;
        std::time_t now;
        LONG age; // of a city founded in 2026
    };
    const Case cases[] = {
        {"EST5", utc(2027, 1, 1, 3), 0},      // 22:00 on 31 December in the local zone
        {"XST-14", utc(2026, 12, 31, 12), 1}, // 02:00 on 1 January in the local zone
    };
    RunOptions options;
    options.extraCities = {ownCity("Newyearton", 0, 9, "1,234", "2026")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        PinnedDate date(c.now, c.zone);
        runOrbis(options, [&](Driver& run) {
            EXPECT_TRUE(contains(resultOf(run, INQBYAGE, c.age, c.age), "Newyearton,  Florida"));
            EXPECT_FALSE(contains(resultOf(run, INQBYAGE, 1 - c.age, 1 - c.age), "Newyearton,  Florida"));
        });
    }
    expectNoProblems();
}
