// The read cache by key.
#include "dbserver/KeyCache.h"

namespace dbserver {

std::string KeyCache::encode(const KeyValue& v) {
    if (v.type == KeyType::Int16) {
        const auto u = static_cast<std::uint16_t>(v.number);
        return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    }
    return {reinterpret_cast<const char*>(v.text.data()), v.text.size()};
}

void KeyCache::begin() {
    drop();
    byKey_.resize(def_->keys.size());
    loaded_ = true;
}

void KeyCache::drop() {
    loaded_ = false;
    records_.clear();
    byKey_.clear();
}

void KeyCache::put(long long id, std::span<const std::uint8_t> record) {
    if (!loaded_)
        return;
    erase(id);
    auto& stored = records_[id];
    stored.assign(record.begin(), record.begin() + def_->size);
    for (std::size_t k = 0; k < def_->keys.size(); ++k)
        byKey_[k][encode(keyOfRecord(def_->keys[k], stored))].insert(id);
}

void KeyCache::erase(long long id) {
    if (!loaded_)
        return;
    const auto it = records_.find(id);
    if (it == records_.end())
        return;
    for (std::size_t k = 0; k < def_->keys.size(); ++k) {
        auto& index = byKey_[k];
        const auto entry = index.find(encode(keyOfRecord(def_->keys[k], it->second)));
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

} // namespace dbserver
