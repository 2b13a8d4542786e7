// SPDX-License-Identifier: GPL-3.0-or-later
// The record store on a real SQLite file in a temporary directory.
#include "dbserver/RecordStore.h"
#include "tests/db/OrbisDictionary.h"
#include "tests/db/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

using namespace dbserver;
using Step = RecordStore::Step;

namespace {

// The changed dictionary in RefusesADictionaryThatNoLongerMatchesTheFile declares 912 for City2,
// one byte more than this, so a new size here needs a look there too.
constexpr std::size_t CITY_SIZE = 911;
constexpr std::size_t STATE_SIZE = 276;
using Bytes = std::vector<std::uint8_t>;

// A City2 record whose bytes after each text's terminator are junk, as the records of a real buffer.
Bytes city(const std::string& pos, const std::string& name, std::int16_t stateno = 0,
           std::uint8_t junk = 0xAA) {
    // The junk goes in first and the fields over it. Each copy takes size() + 1 bytes to bring the
    // terminator along. Nothing checks lengths: pos has 8 bytes before the name starts, so callers
    // keep it to 7 characters, and the name to 19 for its 20-byte key.
    Bytes r(CITY_SIZE, junk);
    std::memcpy(r.data(), pos.c_str(), pos.size() + 1);
    std::memcpy(r.data() + 8, name.c_str(), name.size() + 1);
    // The number is stored low byte first: 300 is 0x012C, so byte 286 gets 2C and byte 287 gets
    // 01. A negative number keeps its two's complement bits, -1 giving FF FF.
    r[286] = static_cast<std::uint8_t>(stateno & 0xFF);
    r[287] = static_cast<std::uint8_t>((stateno >> 8) & 0xFF);
    return r;
}

// The number takes bytes 0 and 1, low byte first, and the name starts at byte 2. The rest stays
// 0x55, so two states of equal number and name are equal in every byte.
Bytes state(std::int16_t no, const std::string& name) {
    Bytes r(STATE_SIZE, 0x55);
    r[0] = static_cast<std::uint8_t>(no & 0xFF);
    r[1] = static_cast<std::uint8_t>((no >> 8) & 0xFF);
    std::memcpy(r.data() + 2, name.c_str(), name.size() + 1);
    return r;
}

// The string is built up to the first zero byte, so the junk behind it drops out. The buffer must
// hold a terminated text, as those from city() do.
std::string posOf(const Bytes& r) {
    return reinterpret_cast<const char*>(r.data());
}
std::string nameOf(const Bytes& r) {
    return reinterpret_cast<const char*>(r.data() + 8);
}
std::string stateNameOf(const Bytes& r) {
    return reinterpret_cast<const char*>(r.data() + 2);
}

// Binary mode keeps every byte as it is, which the before-and-after comparisons rely on. A file
// that can't be opened gives an empty vector, not an error.
Bytes readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test gets a fresh fixture, and so its own directory and a newly opened store. Tests may
// call reopen() in the middle to drop all that the store holds in memory and go on from the file.
class RecordStoreTest : public testing::Test {
  protected:
    void SetUp() override { reopen(); }

    // The old store is destroyed before the file is opened again, so two stores never share it
    // here. A failed ASSERT leaves only this function, with store_ null; when SetUp made the call,
    // the test body is then not run.
    void reopen(const char* dictText = ORBIS_DICTIONARY) {
        store_.reset();
        auto dict = parseDictionary(dictText);
        ASSERT_TRUE(dict.ok()) << dict.why();
        auto s = RecordStore::open(file(), std::move(dict.value()));
        ASSERT_TRUE(s.ok()) << s.why();
        store_ = std::move(s.value());
        // The lookups are dereferenced unchecked, so a dictText given here must name both City2
        // and State2.
        cityRec_ = *store_->dictionary().findRecord("City2");
        stateRec_ = *store_->dictionary().findRecord("State2");
    }

    std::filesystem::path file() const { return dir_.path() / "orbisdb2.db"; }
    std::size_t cityKey(const char* k) const { return *store_->dictionary().records[cityRec_].findKey(k); }
    std::size_t stateKey(const char* k) const { return *store_->dictionary().records[stateRec_].findKey(k); }

    // A failed ASSERT ends this helper but not the test that called it, which goes on without the
    // record.
    void addCity(const Bytes& r) { ASSERT_EQ(store_->add(cityRec_, r), OK); }

    // Every record's field as a scan from one end gives them.
    std::vector<std::string> scan(std::size_t rec, std::size_t key, bool forward,
                                  std::string (*field)(const Bytes&), std::size_t size) {
        // The first step goes to one end and the others follow until a status other than OK, which
        // must be ST_END. No records give an empty list. The scan reads as it goes, so it moves
        // the store's position and currency for that record type.
        std::vector<std::string> out;
        Bytes buf(size);
        Status s = store_->step(rec, key, forward ? Step::First : Step::Last, buf);
        while (s == OK) {
            out.push_back(field(buf));
            s = store_->step(rec, key, forward ? Step::Next : Step::Prev, buf);
        }
        EXPECT_EQ(s, ST_END);
        return out;
    }

    // Members are destroyed in reverse order, so store_ goes before dir_ and its file is no longer
    // in use when the directory object ends.
    TempDir dir_;
    std::unique_ptr<RecordStore> store_;
    std::size_t cityRec_ = 0;
    std::size_t stateRec_ = 0;
};

TEST_F(RecordStoreTest, TextKeysCompareByteByByteUpToTheTerminator) {
    // Junk after each terminator differs, and must not take part in the order.
    const char* keys[] = {"99*99", "100*50", "20*300", "1*50", "10*5", "\xE9*1", "A*1"};
    std::uint8_t junk = 1;
    for (const char* k : keys)
        addCity(city(k, "C", 0, junk++));
    // The character '*' is 0x2A and sorts below the digits from 0x30, so "1*50" comes before
    // "10*5", and "10*5" before "100*50". 0xE9 comes last only when bytes compare unsigned; as a
    // signed char it is -23 and would come first.
    const std::vector<std::string> up = {"1*50", "10*5", "100*50", "20*300", "99*99", "A*1", "\xE9*1"};
    EXPECT_EQ(scan(cityRec_, cityKey("pos"), true, posOf, CITY_SIZE), up);
    const std::vector<std::string> down(up.rbegin(), up.rend());
    EXPECT_EQ(scan(cityRec_, cityKey("pos"), false, posOf, CITY_SIZE), down);
}

TEST_F(RecordStoreTest, IntegerKeysCompareSignedAndEqualKeysKeepInsertionOrder) {
    // 256 is 00 01 in its bytes and 1 is 01 00: a byte order would put 256 first.
    for (auto [no, name] : {std::pair<std::int16_t, const char*>{256, "b"},
                            {1, "a"},
                            {-1, "m"},
                            {1, "a2"},
                            {-32768, "min"},
                            {32767, "max"},
                            {0, "z"},
                            {1, "a3"}})
        ASSERT_EQ(store_->add(stateRec_, state(no, name)), OK);
    // The three records numbered 1 stand in the order they were added: a, a2, a3. An unsigned
    // comparison would put -1 (FF FF) and -32768 behind 32767.
    const std::vector<std::string> order = {"min", "m", "z", "a", "a2", "a3", "b", "max"};
    EXPECT_EQ(scan(stateRec_, stateKey("stateno"), true, stateNameOf, STATE_SIZE), order);
    // Backward is the exact reverse, equal keys included: a3 comes before a2 and a.
    const std::vector<std::string> back(order.rbegin(), order.rend());
    EXPECT_EQ(scan(stateRec_, stateKey("stateno"), false, stateNameOf, STATE_SIZE), back);
}

TEST_F(RecordStoreTest, GetByKeyReadsTheFirstOfEqualKeysAndRefusalsLeaveTheBuffer) {
    addCity(city("5*5", "Springfield", 1));
    addCity(city("6*6", "Springfield", 2));
    addCity(city("7*7", "Salem", 3));
    Bytes buf(CITY_SIZE);
    // The key value's bytes after its terminator are junk too.
    Bytes key(20, 0x77);
    // 12 bytes are the 11 letters and the terminator; bytes 12 to 19 keep their 0x77, and the
    // lookup must not take them into account.
    std::memcpy(key.data(), "Springfield", 12);
    ASSERT_EQ(store_->getByKey(cityRec_, cityKey("city"), key, buf), OK);
    EXPECT_EQ(posOf(buf), "5*5");

    // The fill value shows whether a refused read writes to the caller's buffer.
    Bytes untouched(CITY_SIZE, 0x42);
    Bytes missing(20, 0);
    std::memcpy(missing.data(), "springfield", 12); // compared exactly
    EXPECT_EQ(store_->getByKey(cityRec_, cityKey("city"), missing, untouched), ST_NOT_FOUND);
    EXPECT_EQ(untouched, Bytes(CITY_SIZE, 0x42));

    // get next goes on from the record got by key, in that key's order.
    ASSERT_EQ(store_->step(cityRec_, cityKey("city"), Step::Next, buf), OK);
    // The failed lookup in between did not move the position off "5*5". The next record by city is
    // "6*6", which has the same name and was added later.
    EXPECT_EQ(posOf(buf), "6*6");
}

TEST_F(RecordStoreTest, EndOfTheRecordsLeavesThePositionAndTheBuffer) {
    addCity(city("1*1", "A"));
    addCity(city("2*2", "B"));
    Bytes buf(CITY_SIZE);
    ASSERT_EQ(store_->step(cityRec_, cityKey("pos"), Step::Last, buf), OK);
    Bytes before = buf;
    // Next at the last record must not move past it: the Prev below gives "1*1", the neighbour of
    // "2*2". Had the position gone beyond the end, Prev would give "2*2" again.
    EXPECT_EQ(store_->step(cityRec_, cityKey("pos"), Step::Next, buf), ST_END);
    EXPECT_EQ(buf, before);
    ASSERT_EQ(store_->step(cityRec_, cityKey("pos"), Step::Prev, buf), OK);
    EXPECT_EQ(posOf(buf), "1*1");

    // With no State2 record at all, First also answers ST_END and leaves the buffer alone.
    Bytes empty(STATE_SIZE, 0x11);
    EXPECT_EQ(store_->step(stateRec_, stateKey("state"), Step::First, empty), ST_END);
    EXPECT_EQ(empty, Bytes(STATE_SIZE, 0x11));
}

TEST_F(RecordStoreTest, UpdateAndDeleteActOnTheRecordReadLast) {
    // On a freshly opened store nothing has been read or added, so there is no record to act on.
    EXPECT_EQ(store_->update(cityRec_, city("9*9", "X")), ST_NO_CURRENT);
    EXPECT_EQ(store_->remove(cityRec_), ST_NO_CURRENT);
    addCity(city("1*1", "A"));
    addCity(city("2*2", "B"));
    addCity(city("3*3", "C"));
    Bytes buf(CITY_SIZE);
    ASSERT_EQ(store_->step(cityRec_, cityKey("pos"), Step::First, buf), OK);
    ASSERT_EQ(store_->step(cityRec_, cityKey("pos"), Step::Next, buf), OK); // B
    ASSERT_EQ(store_->update(cityRec_, city("2*2", "Bee")), OK);
    ASSERT_EQ(store_->getCurrent(cityRec_, buf), OK);
    EXPECT_EQ(nameOf(buf), "Bee");

    // A State2 read between leaves City2's position and currency alone.
    ASSERT_EQ(store_->add(stateRec_, state(4, "Ohio")), OK);
    Bytes st(STATE_SIZE);
    ASSERT_EQ(store_->step(stateRec_, stateKey("state"), Step::First, st), OK);

    // This removes Bee although the last read was a State2 record, because each record type has
    // its own current record.
    ASSERT_EQ(store_->remove(cityRec_), OK);
    EXPECT_EQ(store_->remove(cityRec_), ST_NO_CURRENT);
    EXPECT_EQ(store_->getCurrent(cityRec_, buf), ST_NO_CURRENT);
    // Next and prev go on from the deleted record's place.
    ASSERT_EQ(store_->step(cityRec_, cityKey("pos"), Step::Next, buf), OK);
    EXPECT_EQ(posOf(buf), "3*3");
    // From "3*3" the step back passes over the gap that "2*2" left.
    ASSERT_EQ(store_->step(cityRec_, cityKey("pos"), Step::Prev, buf), OK);
    EXPECT_EQ(posOf(buf), "1*1");
    EXPECT_EQ(scan(cityRec_, cityKey("pos"), true, nameOf, CITY_SIZE), (std::vector<std::string>{"A", "C"}));
}

// A change whose deadline has passed by its commit is rolled back: the file, the cached reads, the
// currency and the position are as before it; one whose deadline is still ahead is made.
TEST_F(RecordStoreTest, ALateChangeIsRolledBackAndOneInTimeIsMade) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The seconds are widened to 64 bits before the multiplication, so it can't overflow a
    // narrower time type. 5 s and 7 ns give 5000000007. The deadlines count on the monotonic
    // clock, so a change of the wall clock doesn't shift them.
    const std::int64_t nowNs = std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
    const Deadline past{nowNs - 1};
    const Deadline ahead{nowNs + std::int64_t{60} * 1000000000};
    addCity(city("1*1", "A"));
    addCity(city("2*2", "B"));
    Bytes buf(CITY_SIZE);
    ASSERT_EQ(store_->step(cityRec_, cityKey("pos"), Step::First, buf), OK); // A: position and currency

    EXPECT_EQ(store_->add(cityRec_, city("3*3", "C"), past), ST_LATE);
    EXPECT_EQ(store_->update(cityRec_, city("1*1", "Ay"), past), ST_LATE);
    EXPECT_EQ(store_->remove(cityRec_, past), ST_LATE);
    // A whole City2 record serves as the key value here: pos stands at its front, so its first 8
    // bytes are the key. This would not work for the city key, whose text starts at byte 8.
    EXPECT_EQ(store_->getByKey(cityRec_, cityKey("pos"), city("3*3", ""), buf), ST_NOT_FOUND);
    ASSERT_EQ(store_->getCurrent(cityRec_, buf), OK) << "the currency is still A";
    EXPECT_EQ(nameOf(buf), "A");
    ASSERT_EQ(store_->step(cityRec_, cityKey("pos"), Step::Next, buf), OK) << "the position is still A";
    EXPECT_EQ(nameOf(buf), "B");
    EXPECT_EQ(scan(cityRec_, cityKey("pos"), true, nameOf, CITY_SIZE), (std::vector<std::string>{"A", "B"}));
    // The scan above could be answered from memory; after a reopen the records have to come from
    // the file.
    reopen();
    EXPECT_EQ(scan(cityRec_, cityKey("pos"), true, nameOf, CITY_SIZE), (std::vector<std::string>{"A", "B"}))
        << "the file holds no late change";

    ASSERT_EQ(store_->add(cityRec_, city("3*3", "C"), ahead), OK);
    // The update changes the record just added, so a successful add makes its record current. Were
    // B, the last one scanned, still current, the file would end with C and Cee instead of B and
    // Cee.
    ASSERT_EQ(store_->update(cityRec_, city("3*3", "Cee"), ahead), OK);
    // Reading "1*1" makes A current, so the remove below takes A and not Cee.
    ASSERT_EQ(store_->getByKey(cityRec_, cityKey("pos"), city("1*1", ""), buf), OK);
    ASSERT_EQ(store_->remove(cityRec_, ahead), OK);
    reopen();
    EXPECT_EQ(scan(cityRec_, cityKey("pos"), true, nameOf, CITY_SIZE), (std::vector<std::string>{"B", "Cee"}));
}

TEST_F(RecordStoreTest, UpdateMovesTheRecordToItsNewKeyPlace) {
    addCity(city("1*1", "A"));
    addCity(city("2*2", "B"));
    addCity(city("3*3", "C"));
    Bytes buf(CITY_SIZE);
    ASSERT_EQ(store_->step(cityRec_, cityKey("pos"), Step::First, buf), OK);
    // The new bytes carry another pos, so the record has to leave its place before "2*2" and turn
    // up behind "3*3", with no entry left under "1*1".
    ASSERT_EQ(store_->update(cityRec_, city("4*4", "A")), OK);
    EXPECT_EQ(scan(cityRec_, cityKey("pos"), true, posOf, CITY_SIZE),
              (std::vector<std::string>{"2*2", "3*3", "4*4"}));
    // The lookup checks the new key apart from the scan: 4 bytes bring "4*4" with its terminator.
    Bytes key(8, 0);
    std::memcpy(key.data(), "4*4", 4);
    EXPECT_EQ(store_->getByKey(cityRec_, cityKey("pos"), key, buf), OK);
}

TEST_F(RecordStoreTest, FindMovesThePositionWithoutReading) {
    addCity(city("1*1", "A"));
    addCity(city("2*2", "B"));
    addCity(city("3*3", "C"));
    Bytes buf(CITY_SIZE);
    // An empty buffer in a step means find: the position moves but nothing is read, so the current
    // record stays the one read here.
    ASSERT_EQ(store_->step(cityRec_, cityKey("pos"), Step::First, buf), OK); // currency A
    ASSERT_EQ(store_->step(cityRec_, cityKey("pos"), Step::Last, {}), OK);   // position C, not read
    ASSERT_EQ(store_->step(cityRec_, cityKey("pos"), Step::Prev, {}), OK);   // position B
    ASSERT_EQ(store_->getCurrent(cityRec_, buf), OK);
    EXPECT_EQ(nameOf(buf), "A");
    // Next counts from the position, which is B, and gives C. Counted from the current record A it
    // would give B.
    ASSERT_EQ(store_->step(cityRec_, cityKey("pos"), Step::Next, buf), OK);
    EXPECT_EQ(nameOf(buf), "C");
    EXPECT_EQ(store_->step(cityRec_, cityKey("pos"), Step::Next, {}), ST_END);
}

TEST_F(RecordStoreTest, RecordsStayAfterReopenAndFlushEmptiesTheJournal) {
    addCity(city("1*1", "Kept", 7));
    ASSERT_EQ(store_->flush(), OK);
    // SQLite names its write-ahead journal after the database with "-wal" added. The flush must
    // empty it but leave it in place, as file_size throws when the file is missing.
    EXPECT_EQ(std::filesystem::file_size(dir_.path() / "orbisdb2.db-wal"), 0u);
    // This record is added after the flush and gets no flush of its own, yet must outlast the
    // reopen.
    addCity(city("2*2", "Also", 8));
    reopen();
    EXPECT_EQ(scan(cityRec_, cityKey("pos"), true, nameOf, CITY_SIZE),
              (std::vector<std::string>{"Kept", "Also"}));
}

TEST_F(RecordStoreTest, RefusesAFileThatIsNotOursAndLeavesItUntouched) {
    store_.reset();
    // Only the status is kept. A store that did open would be closed again at the end of the
    // statement, before the bytes are compared.
    auto openWith = [&](const std::filesystem::path& p) {
        return RecordStore::open(p, parseDictionary(ORBIS_DICTIONARY).value()).status();
    };
    const auto text = dir_.path() / "text.db";
    {
        // The stream lives in its own block, so the text is written out and the file closed before
        // it is read back.
        std::ofstream out(text, std::ios::binary);
        for (int i = 0; i < 200; ++i)
            out << "this is not a database, line " << i << "\n";
    }
    const Bytes textBytes = readFile(text);
    EXPECT_EQ(openWith(text), ST_NOT_A_DATABASE);
    EXPECT_EQ(readFile(text), textBytes);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "text.db-wal"));

    // An SQLite database of someone else's.
    const auto foreign = dir_.path() / "foreign.db";
    // This needs the sqlite3 command-line tool on the path. The file is a valid SQLite database
    // with a table the store does not know, so being SQLite must not be enough to be accepted.
    ASSERT_EQ(std::system(("sqlite3 '" + foreign.string() + "' 'CREATE TABLE notes(t TEXT)'").c_str()), 0);
    const Bytes foreignBytes = readFile(foreign);
    EXPECT_EQ(openWith(foreign), ST_NOT_A_DATABASE);
    EXPECT_EQ(readFile(foreign), foreignBytes);

    EXPECT_EQ(openWith(dir_.path()), ST_NOT_A_DATABASE); // a directory
}

TEST_F(RecordStoreTest, RefusesADictionaryThatNoLongerMatchesTheFile) {
    addCity(city("1*1", "A"));
    store_.reset();
    // City2 grows by one byte while its two keys keep their names, offsets and widths.
    const char* changed = "record City2 912\nkey pos text 0 8\nkey city text 8 20\n";
    auto s = RecordStore::open(file(), parseDictionary(changed).value());
    EXPECT_EQ(s.status(), ST_DATA_MISMATCH);
    // A dictionary with a new record type beside the stored ones is served.
    const std::string more = std::string(ORBIS_DICTIONARY) + "record Note 40\nkey title text 0 40\n";
    // The store opened here is a temporary and closes at the end of the statement, before reopen()
    // opens the file with the usual dictionary, which has no Note.
    EXPECT_TRUE(RecordStore::open(file(), parseDictionary(more).value()).ok());
    reopen();
    EXPECT_EQ(scan(cityRec_, cityKey("pos"), true, nameOf, CITY_SIZE), (std::vector<std::string>{"A"}));
}

} // namespace

namespace {

// Reads by key from memory against reads by key through SQL: the same random operations on two
// stores, one with its read cache and one without, must give the same statuses and bytes throughout.
TEST(RecordStoreCache, ReadsByKeyFromMemoryMatchReadsThroughSql) {
    TempDir dir;
    // Each call parses a new dictionary, so each store gets one of its own.
    auto dict = [] { return parseDictionary(ORBIS_DICTIONARY).value(); };
    auto cached = RecordStore::open(dir.path() / "cached.db", dict(), true);
    auto plain = RecordStore::open(dir.path() / "plain.db", dict(), false);
    ASSERT_TRUE(cached.ok() && plain.ok());
    RecordStore* stores[2] = {cached.value().get(), plain.value().get()};
    // The index is looked up in one store and used for both, which holds because both are opened
    // with the same dictionary text.
    const std::size_t rec = *stores[0]->dictionary().findRecord("City2");
    const char* positions[] = {"1*1", "2*2", "3*3", "10*1", "1*10"};
    // Salem stands twice, so it is drawn more often and equal city keys are frequent.
    const char* names[] = {"Salem", "Dover", "Salem", "Troy"};
    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t n) {
        // Unsigned arithmetic wraps, so overflow is well defined. The result comes from the high
        // half because the low bits of such a generator repeat after few steps. The fixed seed
        // makes a failure repeatable.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int i = 0; i < 400; ++i) {
        // Of ten values, 0 to 2 add, 3 to 5 read by key, and 6 to 9 are one each for update,
        // remove, next and get current.
        const std::uint32_t op = next(10);
        // The round number goes into the record, so records with equal keys still differ in their
        // bytes and reading the wrong one of them shows. All random values are drawn before the
        // loop over the stores, so both get the same operation.
        const Bytes r = city(positions[next(5)], names[next(4)], static_cast<std::int16_t>(i),
                             static_cast<std::uint8_t>(i));
        const std::size_t key = next(2);
        // Key 0 is pos with 8 bytes and key 1 is city with 20. The 0x33 behind the terminator
        // differs from the records' junk and must not matter to either store.
        Bytes keyField(key == 0 ? 8 : 20, 0x33);
        const char* value = key == 0 ? positions[next(5)] : names[next(4)];
        std::memcpy(keyField.data(), value, std::strlen(value) + 1);
        Status st[2];
        // Both buffers start out equal, so a refused read that writes in only one store shows up
        // as a difference.
        Bytes out[2] = {Bytes(CITY_SIZE, 1), Bytes(CITY_SIZE, 1)};
        for (int s = 0; s < 2; ++s) {
            RecordStore& store = *stores[s];
            if (op < 3)
                st[s] = store.add(rec, r);
            else if (op < 6)
                st[s] = store.getByKey(rec, key, keyField, out[s]);
            else if (op == 6)
                st[s] = store.update(rec, r);
            else if (op == 7)
                st[s] = store.remove(rec);
            else if (op == 8)
                st[s] = store.step(rec, key, Step::Next, out[s]);
            else
                st[s] = store.getCurrent(rec, out[s]);
        }
        SCOPED_TRACE("operation " + std::to_string(i) + " kind " + std::to_string(op));
        // The run stops at the first difference: from there on the two stores may hold different
        // records, and later mismatches would say nothing new.
        ASSERT_EQ(st[0], st[1]);
        ASSERT_EQ(out[0], out[1]);
    }
}

} // namespace

namespace {

// Scans from memory against scans through SQL: every kind of step, with and without reading, along
// text keys (City2) and a signed integer key (State2 by number, negative numbers among them), mixed
// with adds, updates and deletes, so that positions on deleted and moved records and equal keys in
// insertion order are all met. Both stores must give the same statuses and bytes throughout.
TEST(RecordStoreCache, ScansFromMemoryMatchScansThroughSql) {
    TempDir dir;
    auto dict = [] { return parseDictionary(ORBIS_DICTIONARY).value(); };
    auto cached = RecordStore::open(dir.path() / "cached.db", dict(), true);
    auto plain = RecordStore::open(dir.path() / "plain.db", dict(), false);
    ASSERT_TRUE(cached.ok() && plain.ok());
    RecordStore* stores[2] = {cached.value().get(), plain.value().get()};
    const std::size_t cityRec = *stores[0]->dictionary().findRecord("City2");
    const std::size_t stateRec = *stores[0]->dictionary().findRecord("State2");
    // The empty text is a key too, and must sort the same way in memory and in SQL.
    const char* positions[] = {"1*1", "2*2", "3*3", "10*1", "1*10", ""};
    // "salem" differs from "Salem" in case only, and "Salemville" begins with it, so case folding
    // or a comparison that stops at the shorter text would show.
    const char* names[] = {"Salem", "Dover", "Salem", "Troy", "salem", "Salemville"};
    // 255 is FF 00 in its bytes and 256 is 00 01, so a byte order would swap them. The two limits
    // and the negative numbers test the sign.
    const std::int16_t numbers[] = {-300, -1, 0, 1, 2, 255, 256, 32767, -32768};
    const Step steps[] = {Step::First, Step::Last, Step::Next, Step::Prev};
    std::uint32_t seed = 4242;
    auto next = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int i = 0; i < 3000; ++i) {
        const bool cities = next(2) == 0;
        const std::size_t rec = cities ? cityRec : stateRec;
        const std::size_t size = cities ? CITY_SIZE : STATE_SIZE;
        // A city carries the round number, but a state does not: two states of equal number and
        // name are identical, and reading one for the other goes unseen until their neighbours
        // differ.
        const Bytes r = cities ? city(positions[next(6)], names[next(6)], static_cast<std::int16_t>(i),
                                      static_cast<std::uint8_t>(i))
                               : state(numbers[next(9)], names[next(6)]);
        // Values 6 to 11 are steps, half of all rounds; 0 to 2 add, and update, remove and get
        // current have one value each.
        const std::uint32_t op = next(12);
        const std::size_t key = next(2);
        const Step how = steps[next(4)];
        // One round in three has no reading; its step then moves the position alone, and later
        // steps and get current show whether both stores kept position and currency apart.
        const bool read = next(3) != 0;
        Status st[2];
        Bytes out[2] = {Bytes(size, 1), Bytes(size, 1)};
        for (int s = 0; s < 2; ++s) {
            RecordStore& store = *stores[s];
            if (op < 3)
                st[s] = store.add(rec, r);
            else if (op == 3)
                st[s] = store.update(rec, r);
            else if (op == 4)
                st[s] = store.remove(rec);
            else if (op == 5)
                st[s] = store.getCurrent(rec, out[s]);
            else
                st[s] = store.step(rec, key, how, read ? std::span<std::uint8_t>(out[s]) : std::span<std::uint8_t>());
        }
        SCOPED_TRACE("operation " + std::to_string(i) + " kind " + std::to_string(op));
        ASSERT_EQ(st[0], st[1]);
        // After a step without reading, both buffers still hold their fill of 1, so this compares
        // equal and the statuses carry the check.
        ASSERT_EQ(out[0], out[1]);
    }
}

} // namespace
