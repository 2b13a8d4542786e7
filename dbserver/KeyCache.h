// A read cache of one record type for reads by key. The server is the only program that writes its
// data file (it holds it exclusively), so every change passes through the store, which keeps the cache
// in step right after the change is committed. A read by key then needs no SQL at all. The cache is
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

  private:
    static std::string encode(const KeyValue& v);

    const RecordDef* def_;
    bool loaded_ = false;
    std::unordered_map<long long, std::vector<std::uint8_t>> records_;
    std::vector<std::map<std::string, std::set<long long>>> byKey_;
};

} // namespace dbserver
