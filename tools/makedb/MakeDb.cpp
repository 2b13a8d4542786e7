// SPDX-License-Identifier: GPL-3.0-or-later
// makedb DATA_DIR OUT_DIR: writes the dictionary orbisdb2.dbd and the first database orbisdb2.db into
// OUT_DIR from DATA_DIR's states.csv and cities.csv, through the server's own record store. The files
// are made under temporary names and put in place together, so a failed run leaves no half database.
#include "dbserver/RecordStore.h"
#include "geodata/OrbisDictionary.h"
#include "tools/makedb/Gazetteer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

int fail(const std::string& why) {
    // The result is the exit status, which lets main report and leave in one statement.
    std::fprintf(stderr, "makedb: %s\n", why.c_str());
    return 1;
}

void removeDatabase(const fs::path& db) {
    std::error_code ec;
    // The suffixes are those of SQLite's side files, which must go with the database: a leftover
    // journal could be applied to a new file of the same name. Errors are ignored because some of
    // these files usually do not exist.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(db.string() + suffix, ec);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return fail("usage: makedb DATA_DIR OUT_DIR");
    const fs::path data = argv[1];
    const fs::path out = argv[2];
    makedb::Gazetteer g;
    // The data is checked in full before anything is written, so refused data leaves OUT_DIR
    // untouched.
    try {
        g = makedb::buildGazetteer(makedb::readCsv((data / "states.csv").string()),
                                   makedb::readCsv((data / "cities.csv").string()));
    } catch (const makedb::CsvError& e) {
        return fail(std::string("the gazetteer is refused:\n") + e.what());
    }
    for (const auto& n : g.notes)
        std::fprintf(stderr, "makedb: %s\n", n.c_str());

    std::error_code ec;
    // A failure here is not reported by itself; it shows when the dictionary cannot be written
    // below.
    fs::create_directories(out, ec);
    const fs::path tmpDict = out / "orbisdb2.dbd.tmp";
    const fs::path tmpDb = out / "orbisdb2.db.tmp";
    // Clears what an earlier failed run may have left, so the store starts from nothing.
    removeDatabase(tmpDb);
    {
        // The enclosing block closes the file before it is renamed.
        std::ofstream d(tmpDict, std::ios::binary | std::ios::trunc);
        d << ORBIS_DICTIONARY;
        if (!d)
            return fail("cannot write " + tmpDict.string());
    }
    auto dict = dbserver::parseDictionary(ORBIS_DICTIONARY);
    if (!dict.ok())
        return fail(dict.why());
    {
        // The store lives only inside this block, so it is gone before its file is renamed.
        auto store = dbserver::RecordStore::open(tmpDb, std::move(dict.value()));
        if (!store.ok())
            return fail(store.why());
        dbserver::RecordStore& s = *store.value();
        const std::size_t city = *s.dictionary().findRecord("City2");
        const std::size_t state = *s.dictionary().findRecord("State2");
        // The struct's bytes are stored as they lie in memory, so a change to the layout of State2
        // or City2 changes the database and must agree with the dictionary.
        for (const State2& r : g.states)
            if (s.add(state, {reinterpret_cast<const std::uint8_t*>(&r), sizeof r}) != dbserver::OK)
                return fail("cannot store the state " + std::string(r.state));
        for (const City2& r : g.cities)
            if (s.add(city, {reinterpret_cast<const std::uint8_t*>(&r), sizeof r}) != dbserver::OK)
                return fail("cannot store the city " + std::string(r.city));
        if (s.flush() != dbserver::OK)
            return fail("cannot flush " + tmpDb.string());
    }
    // Until here only temporary names were touched, and a failure left a former database as it
    // was. The old side files go too, so none of them lies beside the new database.
    removeDatabase(out / "orbisdb2.db");
    fs::rename(tmpDb, out / "orbisdb2.db", ec);
    if (ec)
        return fail("cannot put " + tmpDb.string() + " in place: " + ec.message());
    fs::rename(tmpDict, out / "orbisdb2.dbd", ec);
    if (ec)
        return fail("cannot put " + tmpDict.string() + " in place: " + ec.message());
    std::printf("makedb: %zu states and %zu cities in %s\n", g.states.size(), g.cities.size(),
                (out / "orbisdb2.db").c_str());
    return 0;
}
