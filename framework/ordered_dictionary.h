#pragma once
// A dictionary with string keys that keeps insertion order, for saved data whose order is part of its
// meaning (the character dictionary is saved, padded and shown in the order of the settings' id list).
// Values keep their address while entries are only added, so callers may hold a pointer to one between
// two reads of the saved record.

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>

template <class V>
class OrderedDictionary {
public:
    using Entry = std::pair<std::string, V>;

    V* Find(const std::string& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* Find(const std::string& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(const std::string& key) const { return index_.count(key) != 0; }

    // Appends the entry; an existing key keeps its value and place, and false is returned.
    bool Add(const std::string& key, V value) {
        if (Contains(key)) return false;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return true;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }
    const Entry& EntryAt(std::size_t i) const { return entries_.at(i); }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::deque<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};
