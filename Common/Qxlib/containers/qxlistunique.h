#pragma once
// TQXListUnique<T>: a TQXList2<T> that holds each value at most once, in the
// order of insertion, and finds a value's position through a value-to-position
// map instead of a scan. Every operation keeps the map in step with the array.
// It never extends itself: SetFixed does nothing.

#include "Common/Qxlib/containers/qxlist2.h"

#include <map>
#include <unordered_map>

namespace qxdetail {

// Numbers are one value exactly when they are equal: a hash map will do. Texts
// are one value when the collation rates them equal, which only an ordered map
// on the same comparison can honour.
template <typename T> struct UniqueMap { using type = std::map<T, int32_t, QXListLess<T>>; };
template <> struct UniqueMap<int> { using type = std::unordered_map<int, int32_t>; };

} // namespace qxdetail

template <typename T> class TQXListUnique : public TQXList2<T> {
    using Base = TQXList2<T>;

public:
    TQXListUnique() = default;
    TQXListUnique(const TQXListUnique& other) : Base() { CopyFrom(other); }
    TQXListUnique& operator=(const TQXListUnique& other) { return CopyFrom(other); }
    ~TQXListUnique() = default;

    // The distinct values of source, in the order of their first occurrence.
    TQXListUnique& Assign(const Base& source) override {
        if (&source == this)
            return *this;
        Clear();
        for (int32_t i = 1; i <= source.Count(); ++i)
            Add(source.Get(i)); // refuses a value already held
        return *this;
    }

    void SetFixed(bool) override {}

    void Add(const T& value) override {
        if (PositionOf(value) != 0)
            return;
        this->items_.Append(value);
        map_[value] = this->items_.Count();
    }

    void Insert(int32_t index, const T& value) override {
        if (PositionOf(value) != 0 || index < 1 || index > this->items_.Count() + 1)
            return;
        this->items_.InsertAt(index, value);
        const int32_t n = this->items_.Count();
        for (int32_t p = index + 1; p <= n; ++p)
            map_[this->items_.At(p)] = p;
        map_[value] = index;
    }

    void Set(int32_t index, const T& value) override {
        if (PositionOf(value) != 0 || index < 1 || index > this->items_.Count())
            return;
        map_.erase(this->items_.At(index));
        this->items_.Put(index, value);
        map_[value] = index;
    }

    void Exchange(int32_t i, int32_t j) override {
        const int32_t n = this->items_.Count();
        if (i < 1 || i > n || j < 1 || j > n || i == j)
            return;
        this->items_.Swap(i, j);
        map_[this->items_.At(i)] = i;
        map_[this->items_.At(j)] = j;
    }

    void Delete(int32_t index) override {
        const int32_t n = this->items_.Count();
        if (index < 1 || index > n)
            return;
        map_.erase(this->items_.At(index));
        this->items_.EraseAt(index);
        for (int32_t p = index; p < n; ++p)
            map_[this->items_.At(p)] = p;
    }

    void Clear() override {
        this->items_.Clear();
        map_.clear();
    }

    // Values are distinct, so a stable sort followed by renumbering gives the
    // order that the insertion sort by exchanges gives.
    void Sort() override {
        Base::Sort();
        Renumber();
    }
    void SortDescending() override {
        Base::SortDescending();
        Renumber();
    }

    int32_t Count() const override { return this->items_.Count(); }
    T GetItem(int32_t index) const override { return Base::Get(index); }
    T Get(int32_t index) const override { return Base::Get(index); }

    int32_t IndexOf(const T& value, int32_t from) const override {
        int32_t p = PositionOf(value);
        return (p != 0 && p >= from) ? p : 0;
    }
    int32_t LastIndexOf(const T& value) const override { return PositionOf(value); }

    virtual TQXListUnique& CopyFrom(const TQXListUnique& other) {
        if (&other == this)
            return *this;
        this->items_.CopyFrom(other.items_);
        map_ = other.map_;
        return *this;
    }

    int32_t PositionOf(const T& value) const {
        auto it = map_.find(value);
        return it == map_.end() ? 0 : it->second;
    }

private:
    void Renumber() {
        const int32_t n = this->items_.Count();
        for (int32_t p = 1; p <= n; ++p)
            map_[this->items_.At(p)] = p;
    }

    typename qxdetail::UniqueMap<T>::type map_;
};

using TQXIntListUnique = TQXListUnique<int>;
using TQXAnsiStringListUnique = TQXListUnique<AnsiString>;
