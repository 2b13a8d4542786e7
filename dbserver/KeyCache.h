// A read cache of one record type for reads by key and for scans along a key. The server is the only program that writes its
// data file (it holds it exclusively), so every change passes through the store, which keeps the cache
// in step right after the change is committed. A read by key or a scan step then needs no SQL at all. The cache is
// filled on the first read by key of the type, and not at all for a type of more than LIMIT records.
#pragma once

#include "dbserver/Dictionary.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dbserver {

class KeyCache {
  public:
    static constexpr std::size_t LIMIT = 20000;

    explicit KeyCache(const RecordDef* def = nullptr) : def_(def) {}

    bool loaded() const { return loaded_; }
    // Starts an empty cache to be filled with put(); drop() forgets everything.
    void begin();
    void drop();

    void put(long long id, std::span<const std::uint8_t> record);
    void erase(long long id);

    // The first record (in insertion order) whose key equals the value; nullopt when none.
    struct Hit {
        long long id;
        const std::vector<std::uint8_t>* record;
    };
    std::optional<Hit> find(std::size_t key, const KeyValue& value) const;
    // Along a key in the file's order (key value, then insertion): the first or last record, or the
    // one right after or before a place (a key value and a record id; that record may be gone).
    std::optional<Hit> first(std::size_t key) const;
    std::optional<Hit> last(std::size_t key) const;
    std::optional<Hit> after(std::size_t key, const KeyValue& value, long long id) const;
    std::optional<Hit> before(std::size_t key, const KeyValue& value, long long id) const;

  private:
    static std::string encode(const KeyValue& v);
    // A key value as bytes whose byte-by-byte order is the file's order of the values: text as it
    // is, an integer with its sign bit flipped, high byte first.
    static std::string orderOf(const KeyValue& v);
    using Place = std::pair<std::string, long long>; // (orderOf(value), id)
    std::optional<Hit> at(std::set<Place>::const_iterator it, std::size_t key) const;

    const RecordDef* def_;
    bool loaded_ = false;
    std::unordered_map<long long, std::vector<std::uint8_t>> records_;
    std::vector<std::map<std::string, std::set<long long>>> byKey_;
    std::vector<std::set<Place>> ordered_; // by key: every record's place
};

} // namespace dbserver
