// SPDX-License-Identifier: GPL-3.0-or-later
// A read cache of one record type for reads by key and for scans along a key. The server is the only program that writes its
// data file (it holds it exclusively), so every change passes through the store, which keeps the cache
// in step right after the change is committed. A read by key or a scan step then needs no SQL at all. The cache is
// filled on the first read by key of the type, and not at all for a type of more than LIMIT records.
//
// The records sit side by side in one buffer; each key is a sorted array of record slots, sorted once
// when the cache is filled and kept sorted by the (rare) changes, so that filling costs no allocation
// per record and a read is a binary search.
#pragma once

#include "dbserver/Dictionary.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace dbserver {

class KeyCache {
  public:
    static constexpr std::size_t LIMIT = 20000;

    explicit KeyCache(const RecordDef* def = nullptr) : def_(def) {}

    bool loaded() const { return loaded_; }
    // Starts an empty cache; add() the file's records, then sort() once. drop() forgets everything.
    void begin();
    void add(long long id, std::span<const std::uint8_t> record);
    void sort();
    void drop();

    // A change after the cache is filled: the record of an id stored (new or replaced), or removed.
    void put(long long id, std::span<const std::uint8_t> record);
    void erase(long long id);

    // A record found; its bytes stay valid until the next change of the cache.
    struct Hit {
        long long id;
        const std::uint8_t* record;
    };
    // The record of lowest id whose key equals the value; nullopt when none.
    std::optional<Hit> find(std::size_t key, const KeyValue& value) const;
    // Along a key in the file's order (key value, then insertion): the first or last record, or the
    // one right after or before a place (a key value and a record id; that record may be gone).
    std::optional<Hit> first(std::size_t key) const;
    std::optional<Hit> last(std::size_t key) const;
    std::optional<Hit> after(std::size_t key, const KeyValue& value, long long id) const;
    std::optional<Hit> before(std::size_t key, const KeyValue& value, long long id) const;

  private:
    using Slot = std::uint32_t;
    std::span<const std::uint8_t> bytesOf(Slot slot) const;
    KeyValue valueOf(std::size_t key, Slot slot) const;
    // The file's order of key values: text byte by byte (a prefix first), integers by value.
    static int compare(const KeyValue& a, const KeyValue& b);
    // Whether a slot's place (its key value, then its id) is before the place (value, id), or at it too.
    bool before(std::size_t key, Slot slot, const KeyValue& value, long long id, bool orAt) const;
    // The first slot of a key's array whose place is not before (value, id), or past it when `past`.
    std::vector<Slot>::const_iterator bound(std::size_t key, const KeyValue& value, long long id, bool past) const;
    std::optional<Hit> at(std::vector<Slot>::const_iterator it, std::size_t key) const;
    Slot newSlot(long long id, std::span<const std::uint8_t> record);

    const RecordDef* def_;
    bool loaded_ = false;
    std::vector<std::uint8_t> bytes_;                  // slot i at i * size
    std::vector<long long> ids_;                       // by slot
    std::vector<Slot> free_;                           // slots of erased records
    std::vector<std::pair<long long, Slot>> byId_;     // sorted by id
    std::vector<std::vector<Slot>> ordered_;           // by key: every record's slot in place order
};

} // namespace dbserver
