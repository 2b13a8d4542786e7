// SPDX-License-Identifier: GPL-3.0-or-later
// The read cache by key.
#include "dbserver/KeyCache.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

namespace dbserver {

// Holds copies of one type's records and answers lookups and neighbour steps by binary search. A
// slot number ties the parts together: it indexes the bytes and the ids, and the sorted arrays
// hold slots. Filling runs begin, then add for the records, then sort, and searches are right only
// after that. Ordering by key value and then id gives each record a distinct place, on which both
// searches and changes rely.
std::span<const std::uint8_t> KeyCache::bytesOf(Slot slot) const {
    return {bytes_.data() + std::size_t{slot} * def_->size, def_->size};
}

// A text value points into the shared buffer, so it must not be kept across newSlot, which may
// move that buffer.
KeyValue KeyCache::valueOf(std::size_t key, Slot slot) const {
    return keyOfRecord(def_->keys[key], bytesOf(slot));
}

int KeyCache::compare(const KeyValue& a, const KeyValue& b) {
    if (a.type == KeyType::Int16)
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    const std::size_t n = std::min(a.text.size(), b.text.size());
    // An empty text may have a null pointer, which memcmp must not be given.
    if (n != 0) {
        if (const int c = std::memcmp(a.text.data(), b.text.data(), n); c != 0)
            return c;
    }
    return a.text.size() < b.text.size() ? -1 : a.text.size() > b.text.size() ? 1 : 0;
}

bool KeyCache::before(std::size_t key, Slot slot, const KeyValue& value, long long id, bool orAt) const {
    const int c = compare(valueOf(key, slot), value);
    // With records 1 and 3 both of value 5, the place (5, 3) has only record 1 before it; with
    // orAt, record 3 counts too.
    return c < 0 || (c == 0 && (ids_[slot] < id || (orAt && ids_[slot] == id)));
}

std::vector<KeyCache::Slot>::const_iterator KeyCache::bound(std::size_t key, const KeyValue& value, long long id,
                                                            bool past) const {
    const auto& slots = ordered_[key];
    // Needs the array sorted by place; the place sought need not belong to a record.
    return std::partition_point(slots.begin(), slots.end(),
                                [&](Slot s) { return before(key, s, value, id, past); });
}

void KeyCache::begin() {
    drop();
    ordered_.resize(def_->keys.size());
    // Set before the filling, since add and sort do nothing while it is false.
    loaded_ = true;
}

void KeyCache::drop() {
    loaded_ = false;
    bytes_.clear();
    ids_.clear();
    free_.clear();
    byId_.clear();
    ordered_.clear();
}

KeyCache::Slot KeyCache::newSlot(long long id, std::span<const std::uint8_t> record) {
    Slot slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        ids_[slot] = id;
    } else {
        slot = static_cast<Slot>(ids_.size());
        ids_.push_back(id);
        // Growing may move the buffer, which ends earlier hits; the record passed in must not lie
        // inside it.
        bytes_.resize(bytes_.size() + def_->size);
    }
    std::memcpy(bytes_.data() + std::size_t{slot} * def_->size, record.data(), def_->size);
    return slot;
}

void KeyCache::add(long long id, std::span<const std::uint8_t> record) {
    if (!loaded_)
        return;
    const Slot slot = newSlot(id, record);
    // Appends without looking for a duplicate id or keeping order; sort restores the order.
    byId_.emplace_back(id, slot);
    for (auto& slots : ordered_)
        slots.push_back(slot);
}

void KeyCache::sort() {
    if (!loaded_)
        return;
    std::sort(byId_.begin(), byId_.end()); // record ids are unique in the file
    for (std::size_t k = 0; k < ordered_.size(); ++k) {
        std::sort(ordered_[k].begin(), ordered_[k].end(), [&](Slot a, Slot b) {
            const int c = compare(valueOf(k, a), valueOf(k, b));
            // The id breaks ties because std::sort does not keep equal elements in order.
            return c < 0 || (c == 0 && ids_[a] < ids_[b]);
        });
    }
}

void KeyCache::put(long long id, std::span<const std::uint8_t> record) {
    if (!loaded_)
        return;
    // Must come before the new bytes are stored: erase finds the old places by the old key values.
    erase(id);
    const Slot slot = newSlot(id, record);
    // Slot 0 is the lowest, so the search lands before any pair of this id, whatever its slot.
    byId_.insert(std::lower_bound(byId_.begin(), byId_.end(), std::pair(id, Slot{0})), {id, slot});
    for (std::size_t k = 0; k < ordered_.size(); ++k) {
        const auto it = bound(k, valueOf(k, slot), id, false);
        ordered_[k].insert(it, slot);
    }
}

void KeyCache::erase(long long id) {
    if (!loaded_)
        return;
    const auto it = std::lower_bound(byId_.begin(), byId_.end(), std::pair(id, Slot{0}));
    if (it == byId_.end() || it->first != id)
        return;
    const Slot slot = it->second;
    for (std::size_t k = 0; k < ordered_.size(); ++k) {
        auto& slots = ordered_[k];
        // In a sorted array the bound is already the slot itself, so find stops at once.
        const auto at = std::find(bound(k, valueOf(k, slot), id, false), slots.cend(), slot);
        if (at != slots.cend())
            slots.erase(at);
    }
    byId_.erase(it);
    // Freed last, as the searches above still read its bytes and id.
    free_.push_back(slot);
}

std::optional<KeyCache::Hit> KeyCache::at(std::vector<Slot>::const_iterator it, std::size_t key) const {
    if (it == ordered_[key].end())
        return std::nullopt;
    return Hit{ids_[*it], bytesOf(*it).data()};
}

std::optional<KeyCache::Hit> KeyCache::find(std::size_t key, const KeyValue& value) const {
    // The lowest id leads to the first record of the value, or to a greater one: among 3, 5, 5, 8,
    // a search for 6 lands on 8 and gives nothing.
    const auto it = bound(key, value, std::numeric_limits<long long>::min(), false);
    if (it == ordered_[key].end() || compare(valueOf(key, *it), value) != 0)
        return std::nullopt;
    return at(it, key);
}

std::optional<KeyCache::Hit> KeyCache::first(std::size_t key) const {
    return at(ordered_[key].begin(), key);
}

std::optional<KeyCache::Hit> KeyCache::last(std::size_t key) const {
    const auto& slots = ordered_[key];
    return slots.empty() ? std::nullopt : at(std::prev(slots.end()), key);
}

std::optional<KeyCache::Hit> KeyCache::after(std::size_t key, const KeyValue& value, long long id) const {
    // With places (5, 1) and (5, 3), going on from (5, 2) gives record 3, though record 2 is gone.
    return at(bound(key, value, id, true), key);
}

std::optional<KeyCache::Hit> KeyCache::before(std::size_t key, const KeyValue& value, long long id) const {
    const auto it = bound(key, value, id, false);
    // The bound is the first place not before the given one, so its predecessor is the answer, and
    // at the beginning there is none.
    return it == ordered_[key].begin() ? std::nullopt : at(std::prev(it), key);
}

} // namespace dbserver
