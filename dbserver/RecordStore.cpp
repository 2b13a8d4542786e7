// SPDX-License-Identifier: GPL-3.0-or-later
// The record store on SQLite.
#include "dbserver/RecordStore.h"

#include "dbserver/WriteAccess.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

namespace dbserver {
namespace {

std::string table(const RecordDef& r) {
    return "\"rec_" + r.name + "\"";
}
std::string column(const KeyDef& k) {
    return "\"k_" + k.name + "\"";
}
const char* typeName(KeyType t) {
    return t == KeyType::Text ? "text" : "int16";
}

// Resets a statement once its use ends, whatever the way out.
class Use {
  public:
    explicit Use(sqlite3_stmt* s) : s_(s) {}
    ~Use() { sqlite3_reset(s_); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

  private:
    sqlite3_stmt* s_;
};

// The key's bytes are copied unless the caller keeps them unchanged until the statement is reset.
void bindKey(sqlite3_stmt* s, int index, const KeyValue& v, bool copy = true) {
    static const std::uint8_t empty = 0;
    if (v.type == KeyType::Int16) {
        sqlite3_bind_int(s, index, v.number);
        return;
    }
    // A pointer is always given, so that an empty text binds as an empty blob, not as NULL.
    sqlite3_bind_blob(s, index, v.text.empty() ? &empty : v.text.data(), static_cast<int>(v.text.size()),
                      copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

int COMMIT_STALL_MS = 0;

// The slow disk of the test seam: a commit that takes its time.
void stallCommit() {
    if (COMMIT_STALL_MS > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(COMMIT_STALL_MS));
}

} // namespace

void RecordStore::configureForOneThread() {
    // Must come before SQLite's first use; later it is refused, and nothing changes.
    sqlite3_config(SQLITE_CONFIG_SINGLETHREAD);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

void RecordStore::stallCommitsFor(int milliseconds) {
    COMMIT_STALL_MS = milliseconds;
}

long long RecordStore::changes() const {
    return sqlite3_total_changes64(db_);
}

Result<std::unique_ptr<RecordStore>> RecordStore::open(const std::filesystem::path& dataFile, Dictionary dict,
                                                       bool cacheReads, Missing missing) {
    using R = Result<std::unique_ptr<RecordStore>>;
    std::error_code ec;
    const bool exists = std::filesystem::exists(dataFile, ec);
    if (exists && !std::filesystem::is_regular_file(dataFile, ec))
        return R::fail(ST_NOT_A_DATABASE, dataFile.string() + " is not a file");
    if (!exists && missing == Missing::Refuse)
        return R::fail(ST_NO_DATA_FILE, "there is no data file " + dataFile.string());
    sqlite3* raw = nullptr;
    // Without the create flag a data file removed meanwhile is refused too, never made anew.
    const bool create = !exists && missing == Missing::Create;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(dataFile.c_str(), &raw, flags, nullptr);
    std::unique_ptr<RecordStore> store(new RecordStore(raw, std::move(dict), cacheReads));
    if (rc != SQLITE_OK)
        return R::fail((rc & 0xFF) == SQLITE_CANTOPEN && !exists ? ST_NO_DATA_FILE : ST_STORAGE,
                       std::string("cannot open ") + dataFile.string() + ": " + sqlite3_errstr(rc));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 2000);
    // SQLite opens a file it may not write for reading only, and fails later with no word of why.
    if (exists)
        if (auto refused = writeRefusal(dataFile))
            return R::fail(ST_STORAGE, *refused);
    if (const Status s = store->checkLayouts(); s != OK)
        return R::fail(s,
                       dataFile.string() + ": " + (store->why_.empty() ? store->sqliteWhy() : store->why_));
    return R(std::move(store));
}

RecordStore::RecordStore(sqlite3* db, Dictionary dict, bool cacheReads)
    : db_(db), dict_(std::move(dict)), cursors_(dict_.records.size()), cacheReads_(cacheReads) {
    for (const RecordDef& r : dict_.records)
        caches_.emplace_back(&r);
}

// The cache of a record type, filled from the file on first use; nullptr when reads go to SQL (turned
// off, too many records, or the file could not be read).
KeyCache* RecordStore::cacheOf(std::size_t record) {
    KeyCache& cache = caches_[record];
    if (cache.loaded())
        return &cache;
    if (!cacheReads_)
        return nullptr;
    sqlite3_stmt* s = query(Query::All, record, 0);
    if (!s)
        return nullptr;
    Use use(s);
    cache.begin();
    const std::size_t size = dict_.records[record].size;
    std::size_t count = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 1));
        if (++count > KeyCache::LIMIT || !blob ||
            static_cast<std::size_t>(sqlite3_column_bytes(s, 1)) != size)
            break;
        cache.add(sqlite3_column_int64(s, 0), {blob, size});
    }
    if (rc != SQLITE_DONE) {
        // Too large, or not readable: reads go through SQL from now on, which reports its own faults.
        cacheReads_ = false;
        cache.drop();
        return nullptr;
    }
    cache.sort();
    return &cache;
}

RecordStore::~RecordStore() {
    for (auto& [sql, s] : statements_)
        sqlite3_finalize(s);
    sqlite3_close(db_);
}

// Reads what the file holds before changing anything: a file that is not a database, or a database
// without our layout table but with tables of its own, is never written to.
Status RecordStore::checkLayouts() {
    // The exclusive locking mode comes before the first read: the WAL index then lives in this
    // program's memory, so a full file system, where no -shm file can be made, still opens to read.
    if (exec(db_, "PRAGMA locking_mode = EXCLUSIVE") != SQLITE_OK)
        return ST_STORAGE;
    sqlite3_stmt* s = prepared("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
    if (!s)
        return sqlite3_errcode(db_) == SQLITE_NOTADB ? ST_NOT_A_DATABASE : ST_STORAGE;
    std::vector<std::string> tables;
    {
        Use use(s);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        if (rc != SQLITE_DONE)
            return (rc & 0xFF) == SQLITE_NOTADB ? ST_NOT_A_DATABASE : ST_STORAGE;
    }
    if (!tables.empty() && std::find(tables.begin(), tables.end(), "orbis_layout") == tables.end()) {
        std::string names;
        for (const std::string& t : tables)
            names += (names.empty() ? "" : ", ") + t;
        return refuse(ST_NOT_A_DATABASE,
                      "not an Orbis database: it holds the tables " + names + " and no table orbis_layout");
    }
    if (exec(db_, "PRAGMA journal_mode = WAL") != SQLITE_OK ||
        exec(db_, "PRAGMA synchronous = FULL") != SQLITE_OK)
        return ST_STORAGE;
    if (exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK)
        return ST_STORAGE;
    Status result = OK;
    if (exec(db_, "CREATE TABLE IF NOT EXISTS orbis_layout (record TEXT NOT NULL, size INTEGER NOT NULL, "
                  "key TEXT NOT NULL, type TEXT NOT NULL, offset INTEGER NOT NULL, width INTEGER NOT NULL, "
                  "PRIMARY KEY (record, key))") != SQLITE_OK)
        result = ST_STORAGE;
    for (const RecordDef& r : dict_.records) {
        if (result != OK)
            break;
        result = createRecordTable(r);
    }
    if (exec(db_, result == OK ? "COMMIT" : "ROLLBACK") != SQLITE_OK && result == OK)
        result = ST_STORAGE;
    return result;
}

// Creates the table of a record type that the file does not hold yet, or checks that the stored
// layout is the dictionary's and that its table is there.
Status RecordStore::createRecordTable(const RecordDef& r) {
    std::string want = std::to_string(r.size) + " bytes";
    for (const KeyDef& k : r.keys)
        want += ", key " + k.name + " " + typeName(k.type) + " " + std::to_string(k.offset) + " " +
                std::to_string(k.width);
    std::string have;
    {
        sqlite3_stmt* s =
            prepared("SELECT key, type, offset, width, size FROM orbis_layout WHERE record = ?1 "
                     "ORDER BY rowid");
        if (!s)
            return ST_STORAGE;
        Use use(s);
        sqlite3_bind_text(s, 1, r.name.c_str(), -1, SQLITE_TRANSIENT);
        int rc;
        std::string size;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            auto text = [s](int c) {
                return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
            };
            if (size.empty())
                have = (size = text(4)) + " bytes";
            have += ", key " + text(0) + " " + text(1) + " " + text(2) + " " + text(3);
            if (text(4) != size)
                have += " in " + text(4) + " bytes";
        }
        if (rc != SQLITE_DONE)
            return ST_STORAGE;
    }
    const bool tableThere = hasTable(r);
    if (!have.empty()) {
        if (have != want)
            return refuse(ST_DATA_MISMATCH, "the data file lays out the record type " + r.name + " as " +
                                                have + "; the dictionary, as " + want);
        if (!tableThere)
            return refuse(ST_DATA_MISMATCH, "the data file has no table rec_" + r.name +
                                                " for the record type " + r.name +
                                                " that its orbis_layout describes");
        return OK;
    }
    if (tableThere)
        return refuse(ST_DATA_MISMATCH,
                      "the data file holds a table rec_" + r.name + " that orbis_layout does not describe");

    std::string create = "CREATE TABLE " + table(r) + " (id INTEGER PRIMARY KEY, data BLOB NOT NULL";
    for (const KeyDef& k : r.keys)
        create += ", " + column(k) + " NOT NULL";
    create += ")";
    if (exec(db_, create.c_str()) != SQLITE_OK)
        return sqlite3_errcode(db_) == SQLITE_ERROR ? ST_DATA_MISMATCH : ST_STORAGE;
    for (const KeyDef& k : r.keys) {
        const std::string index =
            "CREATE INDEX \"ix_" + r.name + "_" + k.name + "\" ON " + table(r) + " (" + column(k) + ", id)";
        if (exec(db_, index.c_str()) != SQLITE_OK)
            return ST_STORAGE;
        sqlite3_stmt* s = prepared("INSERT INTO orbis_layout (record, size, key, type, offset, width) "
                                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        if (!s)
            return ST_STORAGE;
        Use use(s);
        sqlite3_bind_text(s, 1, r.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, static_cast<sqlite3_int64>(r.size));
        sqlite3_bind_text(s, 3, k.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, typeName(k.type), -1, SQLITE_STATIC);
        sqlite3_bind_int64(s, 5, static_cast<sqlite3_int64>(k.offset));
        sqlite3_bind_int64(s, 6, static_cast<sqlite3_int64>(k.width));
        if (sqlite3_step(s) != SQLITE_DONE)
            return ST_STORAGE;
    }
    return OK;
}

sqlite3_stmt* RecordStore::prepared(const std::string& sql) {
    if (auto it = statements_.find(sql); it != statements_.end())
        return it->second;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return nullptr;
    }
    statements_.emplace(sql, s);
    return s;
}

bool RecordStore::hasTable(const RecordDef& r) {
    sqlite3_stmt* s = prepared("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    if (!s)
        return false;
    Use use(s);
    const std::string name = "rec_" + r.name;
    sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(s) == SQLITE_ROW;
}

Status RecordStore::refuse(Status status, std::string why) {
    why_ = std::move(why);
    return status;
}

// SQLite's text for its last failure, with the system's for the call beneath it when there was one.
std::string RecordStore::sqliteWhy() const {
    std::string why = sqlite3_errmsg(db_);
    if (const int error = sqlite3_system_errno(db_); error != 0)
        why += std::string(" (") + std::strerror(error) + ")";
    return why;
}

// The text of a query on one record type (and key): names from the dictionary only.
std::string RecordStore::sqlFor(Query q, const RecordDef& r, const KeyDef& k) {
    const std::string from = "SELECT id, data FROM " + table(r);
    const std::string up = " ORDER BY " + column(k) + ", id LIMIT 1";
    const std::string down = " ORDER BY " + column(k) + " DESC, id DESC LIMIT 1";
    switch (q) {
    case Query::First:
        return from + up;
    case Query::Last:
        return from + down;
    case Query::Next:
        return from + " WHERE (" + column(k) + ", id) > (?1, ?2)" + up;
    case Query::Prev:
        return from + " WHERE (" + column(k) + ", id) < (?1, ?2)" + down;
    case Query::ByKey:
        return from + " WHERE " + column(k) + " = ?1 ORDER BY id LIMIT 1";
    case Query::ById:
        return from + " WHERE id = ?1";
    case Query::All:
        return from;
    case Query::Insert: {
        std::string sql = "INSERT INTO " + table(r) + " (data";
        std::string values = ") VALUES (?1";
        for (std::size_t i = 0; i < r.keys.size(); ++i) {
            sql += ", " + column(r.keys[i]);
            values += ", ?" + std::to_string(i + 2);
        }
        return sql + values + ")";
    }
    case Query::Update: {
        std::string sql = "UPDATE " + table(r) + " SET data = ?1";
        for (std::size_t i = 0; i < r.keys.size(); ++i)
            sql += ", " + column(r.keys[i]) + " = ?" + std::to_string(i + 2);
        return sql + " WHERE id = ?" + std::to_string(r.keys.size() + 2);
    }
    case Query::Delete:
        return "DELETE FROM " + table(r) + " WHERE id = ?1";
    }
    return {};
}

// The prepared statement of a query, made on its first use and kept: a read by key runs no text
// building and no lookup by text.
sqlite3_stmt* RecordStore::query(Query q, std::size_t record, std::size_t key) {
    const std::size_t slot = (record * MAX_KEYS + key) * QUERY_KINDS + static_cast<std::size_t>(q);
    if (slot >= queries_.size())
        queries_.resize(slot + 1, nullptr);
    if (!queries_[slot]) {
        const RecordDef& r = dict_.records[record];
        queries_[slot] = prepared(sqlFor(q, r, r.keys[key]));
    }
    return queries_[slot];
}

Status RecordStore::storageFailure() {
    return ST_STORAGE;
}

// Keeps a copy of a row in a cursor, reusing the cursor's buffer.
static void setRow(std::optional<RecordStore::Row>& to, long long id, const std::uint8_t* data,
                   std::size_t size) {
    if (!to)
        to = RecordStore::Row{0, {}};
    to->id = id;
    to->data.assign(data, data + size);
}

// Steps the statement (columns id, data) and takes the row it stands on: into the position when asked,
// and when an output is given into it and the currency. ST_END when there is no row.
Status RecordStore::readInto(sqlite3_stmt* s, std::size_t record, std::span<std::uint8_t> out,
                             bool position) {
    const std::size_t size = dict_.records[record].size;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE)
        return ST_END;
    if (rc != SQLITE_ROW)
        return storageFailure();
    const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(s, 1));
    const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 1));
    if (bytes != size || !blob)
        return storageFailure();
    const long long id = sqlite3_column_int64(s, 0);
    Cursor& c = cursors_[record];
    if (position)
        setRow(c.position, id, blob, size);
    if (!out.empty()) {
        std::memcpy(out.data(), blob, size);
        setRow(c.current, id, blob, size);
    }
    return OK;
}

Status RecordStore::step(std::size_t record, std::size_t key, Step how, std::span<std::uint8_t> out) {
    const RecordDef& r = dict_.records[record];
    const KeyDef& k = r.keys[key];
    const std::optional<Row>& pos = cursors_[record].position;
    if (how == Step::None)
        return ST_END;
    if (how == Step::Next && !pos)
        how = Step::First;
    if (how == Step::Prev && !pos)
        how = Step::Last;
    if (const KeyCache* cache = cacheOf(record)) {
        std::optional<KeyCache::Hit> hit;
        switch (how) {
        case Step::First: hit = cache->first(key); break;
        case Step::Last: hit = cache->last(key); break;
        case Step::Next: hit = cache->after(key, keyOfRecord(k, pos->data), pos->id); break;
        case Step::Prev: hit = cache->before(key, keyOfRecord(k, pos->data), pos->id); break;
        case Step::None: break;
        }
        if (!hit)
            return ST_END;
        Cursor& c = cursors_[record];
        setRow(c.position, hit->id, hit->record, r.size);
        if (!out.empty()) {
            std::memcpy(out.data(), hit->record, r.size);
            setRow(c.current, hit->id, hit->record, r.size);
        }
        return OK;
    }
    const Query q = how == Step::First  ? Query::First
                    : how == Step::Last ? Query::Last
                    : how == Step::Next ? Query::Next
                                        : Query::Prev;
    sqlite3_stmt* s = query(q, record, key);
    if (!s)
        return storageFailure();
    Use use(s);
    if (how == Step::Next || how == Step::Prev) {
        bindKey(s, 1, keyOfRecord(k, pos->data));
        sqlite3_bind_int64(s, 2, pos->id);
    }
    return readInto(s, record, out, true);
}

Status RecordStore::getByKey(std::size_t record, std::size_t key, std::span<const std::uint8_t> keyField,
                             std::span<std::uint8_t> out) {
    const RecordDef& r = dict_.records[record];
    const KeyDef& k = r.keys[key];
    if (const KeyCache* cache = cacheOf(record)) {
        const auto hit = cache->find(key, keyValueOf(k, keyField));
        if (!hit)
            return ST_NOT_FOUND;
        Cursor& c = cursors_[record];
        setRow(c.position, hit->id, hit->record, r.size);
        std::memcpy(out.data(), hit->record, r.size);
        setRow(c.current, hit->id, hit->record, r.size);
        return OK;
    }
    sqlite3_stmt* s = query(Query::ByKey, record, key);
    if (!s)
        return storageFailure();
    Use use(s);
    // The key block stays as it is until the answer.
    bindKey(s, 1, keyValueOf(k, keyField), false);
    const Status st = readInto(s, record, out, true);
    return st == ST_END ? ST_NOT_FOUND : st;
}

Status RecordStore::getCurrent(std::size_t record, std::span<std::uint8_t> out) {
    Cursor& c = cursors_[record];
    if (!c.current)
        return ST_NO_CURRENT;
    sqlite3_stmt* s = query(Query::ById, record, 0);
    if (!s)
        return storageFailure();
    Use use(s);
    sqlite3_bind_int64(s, 1, c.current->id);
    const Status st = readInto(s, record, out, false);
    return st == ST_END ? ST_NO_CURRENT : st;
}

// Runs one change statement in a transaction of its own and commits it only while its caller still
// waits: a change found late just before the commit is rolled back and refused, since the caller will
// have reported it as failed. changed: the rows the statement touched (0 when it was not committed).
Status RecordStore::change(sqlite3_stmt* s, Deadline deadline, int& changed) {
    changed = 0;
    if (!begin_) {
        begin_ = prepared("BEGIN IMMEDIATE");
        commit_ = prepared("COMMIT");
        rollback_ = prepared("ROLLBACK");
        if (!begin_ || !commit_ || !rollback_)
            return storageFailure();
    }
    auto run = [](sqlite3_stmt* t) {
        const int rc = sqlite3_step(t);
        sqlite3_reset(t);
        return rc;
    };
    if (run(begin_) != SQLITE_DONE)
        return storageFailure();
    stallCommit();
    Status st = OK;
    if (sqlite3_step(s) != SQLITE_DONE)
        st = storageFailure();
    const int touched = sqlite3_changes(db_);
    sqlite3_reset(s);
    if (st == OK && deadline.passed())
        st = ST_LATE;
    if (st == OK && run(commit_) != SQLITE_DONE)
        st = storageFailure();
    if (st != OK) {
        if (!sqlite3_get_autocommit(db_))
            run(rollback_);
        return st;
    }
    changed = touched;
    return OK;
}

Status RecordStore::add(std::size_t record, std::span<const std::uint8_t> data, Deadline deadline) {
    const RecordDef& r = dict_.records[record];
    sqlite3_stmt* s = query(Query::Insert, record, 0);
    if (!s)
        return storageFailure();
    Use use(s);
    sqlite3_bind_blob(s, 1, data.data(), static_cast<int>(r.size), SQLITE_STATIC);
    for (std::size_t i = 0; i < r.keys.size(); ++i)
        bindKey(s, static_cast<int>(i + 2), keyOfRecord(r.keys[i], data));
    int changed = 0;
    if (const Status st = change(s, deadline, changed); st != OK)
        return st;
    const long long id = sqlite3_last_insert_rowid(db_);
    cursors_[record].current = Row{id, {data.begin(), data.begin() + r.size}};
    caches_[record].put(id, data);
    return OK;
}

Status RecordStore::update(std::size_t record, std::span<const std::uint8_t> data, Deadline deadline) {
    const RecordDef& r = dict_.records[record];
    Cursor& c = cursors_[record];
    if (!c.current)
        return ST_NO_CURRENT;
    sqlite3_stmt* s = query(Query::Update, record, 0);
    if (!s)
        return storageFailure();
    Use use(s);
    sqlite3_bind_blob(s, 1, data.data(), static_cast<int>(r.size), SQLITE_STATIC);
    for (std::size_t i = 0; i < r.keys.size(); ++i)
        bindKey(s, static_cast<int>(i + 2), keyOfRecord(r.keys[i], data));
    sqlite3_bind_int64(s, static_cast<int>(r.keys.size() + 2), c.current->id);
    int changed = 0;
    if (const Status st = change(s, deadline, changed); st != OK)
        return st;
    if (changed != 1)
        return ST_NO_CURRENT;
    caches_[record].put(c.current->id, data);
    // The record read last is now the record as updated; a scan standing on it goes on from there.
    c.current->data.assign(data.begin(), data.begin() + r.size);
    if (c.position && c.position->id == c.current->id)
        c.position = c.current;
    return OK;
}

Status RecordStore::remove(std::size_t record, Deadline deadline) {
    Cursor& c = cursors_[record];
    if (!c.current)
        return ST_NO_CURRENT;
    sqlite3_stmt* s = query(Query::Delete, record, 0);
    if (!s)
        return storageFailure();
    Use use(s);
    sqlite3_bind_int64(s, 1, c.current->id);
    int changed = 0;
    if (const Status st = change(s, deadline, changed); st != OK)
        return st;
    if (changed != 1)
        return ST_NO_CURRENT;
    caches_[record].erase(c.current->id);
    // The position keeps its copy, so next and prev go on from the deleted record's place.
    c.current.reset();
    return OK;
}

Status RecordStore::flush() {
    int logFrames = 0;
    int done = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &done);
    return rc == SQLITE_OK ? OK : storageFailure();
}

} // namespace dbserver
