#pragma once
// TQXSortKey: what a ranking knows of one competitor at a refresh, reduced to
// a few integers so that the sort compares arrays instead of reading the time
// tables again for every comparison.
//
// A key is a short row of 64-bit values compared left to right, the lower
// value ranking first (a ranking that puts the higher value first adds the
// value negated). A ranking's comparator ends with the bib, so its keys end
// with the bib too and two competitors never have equal keys: any correct
// sort then gives the one order that the comparator defines.
//
// Ranks come from the same key: values added as tie values take part in the
// tie test, the others (intermediates that only order, points, the bib) do
// not. Two keys tie when they carry the same tie values at the same places;
// a key without a tie value ties with nothing.

#include <array>
#include <cstddef>
#include <cstdint>

class TQXSortKey {
public:
    // The longest comparator of the system (a heat's status, total, nine
    // intermediates, extra position, points and bib) needs 14 values.
    static constexpr int Capacity = 16;

    void Clear() {
        size_ = 0;
        tieMask_ = 0;
    }
    // Appends a value, lower first. A value beyond the capacity is dropped.
    void Add(int64_t value, bool tieValue = false) {
        if (size_ >= Capacity)
            return;
        if (tieValue)
            tieMask_ |= 1u << size_;
        values_[static_cast<size_t>(size_)] = value;
        ++size_;
    }
    void AddHigherFirst(int64_t value, bool tieValue = false) { Add(-value, tieValue); }

    int Size() const { return size_; }
    int64_t Value(int index) const { return values_[static_cast<size_t>(index)]; }

    // Ranks strictly before the other key.
    bool operator<(const TQXSortKey& other) const {
        const int n = size_ < other.size_ ? size_ : other.size_;
        for (int i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(i);
            if (values_[k] != other.values_[k])
                return values_[k] < other.values_[k];
        }
        return size_ < other.size_;
    }
    bool operator==(const TQXSortKey& other) const {
        if (size_ != other.size_ || tieMask_ != other.tieMask_)
            return false;
        for (int i = 0; i < size_; ++i)
            if (values_[static_cast<size_t>(i)] != other.values_[static_cast<size_t>(i)])
                return false;
        return true;
    }
    // Shares a rank with the other key.
    bool Ties(const TQXSortKey& other) const {
        if (tieMask_ == 0 || tieMask_ != other.tieMask_)
            return false;
        for (int i = 0; i < size_; ++i) {
            const size_t k = static_cast<size_t>(i);
            if ((tieMask_ >> i & 1u) && values_[k] != other.values_[k])
                return false;
        }
        return true;
    }

private:
    std::array<int64_t, Capacity> values_{};
    int size_ = 0;
    uint32_t tieMask_ = 0;
};
