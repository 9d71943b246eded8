#pragma once
// TQXListRef<K,V>: an insertion-ordered dictionary. Each key is held once with
// one value; keys are reached by their 1-based position (the order in which
// they were added, changed only by Exchange, Delete and the sorts) and by key
// through an ordered map. Position 0 is a sentinel holding K's default and is
// never exposed. No operation reports an error: a position outside 1..Count or
// an absent key answers the default, or changes nothing.
//
// Keys and values compare as the lists do (QXListTraits): integers by value,
// wide texts by code units, narrow texts by the locale collation, whose
// verdict is also key equality.

#include "Common/Qxlib/containers/qxlisttraits.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

template <typename K, typename V> class TQXListRef {
public:
    using Map = std::map<K, V, QXListLess<K>>;

    TQXListRef() : keys_(1) {}
    TQXListRef(const TQXListRef& other) : keys_(1) { Assign(other); }
    TQXListRef& operator=(const TQXListRef& other) { return Assign(other); }
    // Not virtual on purpose: a list is always destroyed through its own type.
    ~TQXListRef() = default;

    virtual TQXListRef& Assign(const TQXListRef& other) {
        if (&other != this) {
            keys_ = other.keys_;
            map_ = other.map_;
        }
        return *this;
    }

    // A key already present keeps its position and its value.
    virtual void Add(const K& key, const V& value) {
        if (map_.try_emplace(key, value).second)
            keys_.push_back(key);
    }

    // Only replaces the value of a present key; never adds one.
    virtual void SetValue(const K& key, const V& value) {
        auto it = map_.find(key);
        if (it != map_.end())
            it->second = value;
    }

    virtual void Exchange(int32_t i, int32_t j) {
        if (Inside(i) && Inside(j))
            std::swap(keys_[Slot(i)], keys_[Slot(j)]);
    }

    virtual void Delete(int32_t position) {
        if (!Inside(position))
            return;
        map_.erase(keys_[Slot(position)]);
        keys_.erase(keys_.begin() + position);
    }

    virtual void Clear() {
        keys_.assign(1, K());
        map_.clear();
    }

    // Stable: keys with equal values keep their relative order.
    virtual void Sort() {
        SortByValue([](const V& a, const V& b) { return QXListTraits<V>::Compare(a, b) < 0; });
    }
    virtual void SortDescending() {
        SortByValue([](const V& a, const V& b) { return QXListTraits<V>::Compare(a, b) > 0; });
    }

    virtual int32_t Count() const { return static_cast<int32_t>(keys_.size()) - 1; }

    virtual K GetKey(int32_t position) const {
        return Inside(position) ? keys_[Slot(position)] : K();
    }

    virtual V GetValueAt(int32_t position) const {
        return Inside(position) ? map_.find(keys_[Slot(position)])->second : V();
    }

    virtual V GetValue(const K& key) const {
        auto it = map_.find(key);
        return it == map_.end() ? V() : it->second;
    }

    virtual bool Contains(const K& key) const { return map_.find(key) != map_.end(); }

    // A scan from the end; keys are unique, so the match is the key's only place.
    virtual int32_t IndexOf(const K& key) const {
        for (int32_t p = Count(); p >= 1; --p)
            if (QXListTraits<K>::Compare(keys_[Slot(p)], key) == 0)
                return p;
        return 0;
    }

    // Ordered by key, not by position.
    virtual Map GetMap() const { return map_; }

private:
    bool Inside(int32_t position) const { return position >= 1 && position <= Count(); }
    static size_t Slot(int32_t position) { return static_cast<size_t>(position); }

    // A stable sort of the positions on their values gives the order of a
    // straight insertion sort (a key never passes one of equal value) in
    // n log n, with one map lookup per key instead of one per comparison.
    template <typename Before> void SortByValue(Before before) {
        if (Count() < 2)
            return;
        std::vector<std::pair<const V*, K>> rows;
        rows.reserve(keys_.size() - 1);
        for (size_t p = 1; p < keys_.size(); ++p)
            rows.emplace_back(&map_.find(keys_[p])->second, keys_[p]);
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const auto& a, const auto& b) { return before(*a.first, *b.first); });
        for (size_t p = 1; p < keys_.size(); ++p)
            keys_[p] = std::move(rows[p - 1].second);
    }

    std::vector<K> keys_; // slot 0: the sentinel
    Map map_;
};
