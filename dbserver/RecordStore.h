// SPDX-License-Identifier: GPL-3.0-or-later
// The record store: the records of every type of the dictionary in one SQLite file (WAL journal).
//
// One table per record type holds each record whole, beside one column per key holding the key's value
// as it compares: a text key as the bytes up to its terminator (compared byte by byte, a shorter text
// before a longer one it begins), an integer key as a signed number. Rows are ordered by (key, row id),
// so equal keys keep the order in which their records were added. Table and column names come from
// the dictionary, never from a request; every value is a bound parameter.
//
// Each record type has a scan position (where the next and prev steps go on from) and a currency (the
// record read last: what get current, update and delete act on). Both keep a copy of the record, so a
// scan goes on from a record even after it was deleted. Every change is committed before the call
// returns, in a transaction of its own; a change whose deadline has passed when it is about to commit
// is rolled back instead (ST_LATE). A call that fails leaves the caller's output bytes as they were,
// and the positions and currencies as they were.
#pragma once

#include "dbserver/Deadline.h"
#include "dbserver/Dictionary.h"
#include "dbserver/KeyCache.h"
#include "dbserver/Result.h"
#include "dbprotocol/Protocol.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dbserver {

class RecordStore {
  public:
    // The protocol's steps; None is no move, and a step of None finds nothing (ST_END).
    using Step = dbprotocol::Step;

    // For a program that uses SQLite from one thread only (the server): no locks, no allocation
    // statistics. Called before the first open.
    static void configureForOneThread();

    // What an open does when the data file is not there: makedb and the tests create a new database;
    // the server refuses (ST_NO_DATA_FILE) and writes nothing.
    enum class Missing { Create, Refuse };

    // Opens the data file, or creates it when there is none and `missing` says so. A file that is not
    // an SQLite database, or a database that is not ours, is refused (ST_NOT_A_DATABASE) and left
    // untouched; one whose stored layouts differ from the dictionary's is refused with
    // ST_DATA_MISMATCH. cacheReads: reads by key and scan steps are served from memory (see
    // KeyCache); tests turn it off to compare.
    static Result<std::unique_ptr<RecordStore>> open(const std::filesystem::path& dataFile, Dictionary dict,
                                                     bool cacheReads = true,
                                                     Missing missing = Missing::Create);

    // A test seam for a slow disk: every add, update and delete waits this long before its commit.
    static void stallCommitsFor(int milliseconds);

    // How many rows the adds, updates and deletes of this store have changed so far.
    long long changes() const;
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    const Dictionary& dictionary() const { return dict_; }

    // Moves the position of a record type along a key: First and Last to the ends, Next and Prev from
    // the position (from the ends when there is none yet). With an output of the record's size it also
    // reads the record there and makes it the currency; without one (an empty span) it only moves.
    // ST_END when no record lies in that direction; the position then stays.
    Status step(std::size_t record, std::size_t key, Step how, std::span<std::uint8_t> out);
    // Reads the first record (in insertion order) whose key equals the value in keyField (at least the
    // key's width). ST_NOT_FOUND when there is none.
    Status getByKey(std::size_t record, std::size_t key, std::span<const std::uint8_t> keyField,
                    std::span<std::uint8_t> out);
    // Reads the currency again from the file; ST_NO_CURRENT when there is none or it was deleted.
    Status getCurrent(std::size_t record, std::span<std::uint8_t> out);
    // Stores a new record; it becomes the currency of its type.
    Status add(std::size_t record, std::span<const std::uint8_t> data, Deadline deadline = {});
    // Replaces, or removes, the currency of a record type; ST_NO_CURRENT when there is none.
    Status update(std::size_t record, std::span<const std::uint8_t> data, Deadline deadline = {});
    Status remove(std::size_t record, Deadline deadline = {});
    // Copies the journal into the data file.
    Status flush();

    struct Row {
        long long id = 0;
        std::vector<std::uint8_t> data;
    };

  private:
    struct Cursor {
        std::optional<Row> position;
        std::optional<Row> current;
    };

    enum class Query { First, Last, Next, Prev, ByKey, ById, Insert, Update, Delete, All };
    static constexpr std::size_t QUERY_KINDS = 10;
    static constexpr std::size_t MAX_KEYS = MAX_KEYS_PER_RECORD;

    RecordStore(sqlite3* db, Dictionary dict, bool cacheReads);
    KeyCache* cacheOf(std::size_t record);
    static std::string sqlFor(Query q, const RecordDef& r, const KeyDef& k);
    sqlite3_stmt* query(Query q, std::size_t record, std::size_t key);
    Status checkLayouts();
    Status createRecordTable(const RecordDef& r);
    bool hasTable(const RecordDef& r);
    // A refusal of the open, with the cause in the server's words (why_).
    Status refuse(Status status, std::string why);
    std::string sqliteWhy() const;
    sqlite3_stmt* prepared(const std::string& sql);
    Status readInto(sqlite3_stmt* s, std::size_t record, std::span<std::uint8_t> out, bool position);
    Status storageFailure();
    Status change(sqlite3_stmt* s, Deadline deadline, int& changed);

    sqlite3* db_;
    Dictionary dict_;
    std::vector<Cursor> cursors_;
    bool cacheReads_;
    std::vector<KeyCache> caches_;
    std::map<std::string, sqlite3_stmt*> statements_;
    std::vector<sqlite3_stmt*> queries_; // by record type, key and query; owned by statements_
    sqlite3_stmt* begin_ = nullptr; // a change's transaction; owned by statements_
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::string why_;                    // what a refused open found, when SQLite's own text would not say
};

} // namespace dbserver
