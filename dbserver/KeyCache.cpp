// The read cache by key.
#include "dbserver/KeyCache.h"

#include <iterator>

namespace dbserver {

std::string KeyCache::encode(const KeyValue& v) {
    if (v.type == KeyType::Int16) {
        const auto u = static_cast<std::uint16_t>(v.number);
        return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    }
    return {reinterpret_cast<const char*>(v.text.data()), v.text.size()};
}

std::string KeyCache::orderOf(const KeyValue& v) {
    if (v.type == KeyType::Int16) {
        const auto u = static_cast<std::uint16_t>(static_cast<std::uint16_t>(v.number) ^ 0x8000u);
        return {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
    }
    return {reinterpret_cast<const char*>(v.text.data()), v.text.size()};
}

void KeyCache::begin() {
    drop();
    byKey_.resize(def_->keys.size());
    ordered_.resize(def_->keys.size());
    loaded_ = true;
}

void KeyCache::drop() {
    loaded_ = false;
    records_.clear();
    byKey_.clear();
    ordered_.clear();
}

void KeyCache::put(long long id, std::span<const std::uint8_t> record) {
    if (!loaded_)
        return;
    erase(id);
    auto& stored = records_[id];
    stored.assign(record.begin(), record.begin() + def_->size);
    for (std::size_t k = 0; k < def_->keys.size(); ++k) {
        const KeyValue value = keyOfRecord(def_->keys[k], stored);
        byKey_[k][encode(value)].insert(id);
        ordered_[k].emplace(orderOf(value), id);
    }
}

void KeyCache::erase(long long id) {
    if (!loaded_)
        return;
    const auto it = records_.find(id);
    if (it == records_.end())
        return;
    for (std::size_t k = 0; k < def_->keys.size(); ++k) {
        auto& index = byKey_[k];
        const KeyValue value = keyOfRecord(def_->keys[k], it->second);
        ordered_[k].erase(Place(orderOf(value), id));
        const auto entry = index.find(encode(value));
        if (entry == index.end())
            continue;
        entry->second.erase(id);
        if (entry->second.empty())
            index.erase(entry);
    }
    records_.erase(it);
}

std::optional<KeyCache::Hit> KeyCache::find(std::size_t key, const KeyValue& value) const {
    const auto& index = byKey_[key];
    const auto entry = index.find(encode(value));
    if (entry == index.end() || entry->second.empty())
        return std::nullopt;
    const long long id = *entry->second.begin();
    return Hit{id, &records_.at(id)};
}

std::optional<KeyCache::Hit> KeyCache::at(std::set<Place>::const_iterator it, std::size_t key) const {
    if (it == ordered_[key].end())
        return std::nullopt;
    return Hit{it->second, &records_.at(it->second)};
}

std::optional<KeyCache::Hit> KeyCache::first(std::size_t key) const {
    return at(ordered_[key].begin(), key);
}

std::optional<KeyCache::Hit> KeyCache::last(std::size_t key) const {
    const auto& places = ordered_[key];
    return places.empty() ? std::nullopt : at(std::prev(places.end()), key);
}

std::optional<KeyCache::Hit> KeyCache::after(std::size_t key, const KeyValue& value, long long id) const {
    return at(ordered_[key].upper_bound(Place(orderOf(value), id)), key);
}

std::optional<KeyCache::Hit> KeyCache::before(std::size_t key, const KeyValue& value, long long id) const {
    const auto& places = ordered_[key];
    const auto it = places.lower_bound(Place(orderOf(value), id));
    return it == places.begin() ? std::nullopt : at(std::prev(it), key);
}

} // namespace dbserver
