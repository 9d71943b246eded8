#pragma once
// TQXList2<T>: the program's general 1-based list.
//
// Elements sit at 1..Count; element 0 is a sentinel holding T's default value,
// so a read at any index outside 1..Count answers that default and callers may
// read without testing first. The flag Fixed decides whether Insert, Set and
// Exchange beyond the end are ignored (true, the state of every new list) or
// first extend the list with default elements. No operation reports an error.
// Lists never own what pointer elements point to.

#include "Common/Qxlib/containers/qxlisttraits.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qxdetail {

// Plain contiguous storage; slot 0 is the sentinel.
template <typename T> class ListStorage {
public:
    ListStorage() : v_(1) {}
    int32_t Count() const { return static_cast<int32_t>(v_.size()) - 1; }
    const T& At(int32_t i) const { return v_[static_cast<size_t>(i)]; }
    void Put(int32_t i, const T& x) { v_[static_cast<size_t>(i)] = x; }
    void Append(const T& x) { v_.push_back(x); }
    void ExtendTo(int32_t n) {
        while (Count() < n)
            v_.emplace_back();
    }
    void InsertAt(int32_t i, const T& x) { v_.insert(v_.begin() + i, x); }
    void EraseAt(int32_t i) { v_.erase(v_.begin() + i); }
    void Swap(int32_t i, int32_t j) {
        using std::swap;
        swap(v_[static_cast<size_t>(i)], v_[static_cast<size_t>(j)]);
    }
    void Clear() {
        v_.clear();
        v_.emplace_back();
    }
    void CopyFrom(const ListStorage& o) {
        v_ = o.v_;
        v_[0] = T();
    }
    template <typename Less> void StableSort(Less less) {
        std::stable_sort(v_.begin() + 1, v_.end(), less);
    }

private:
    std::vector<T> v_;
};

// Truth values packed one bit per element in 32-bit words, element k at bit
// k mod 32 of word k div 32. Bit 0 is the sentinel and stays false.
template <> class ListStorage<bool> {
public:
    ListStorage() : n_(1), w_(1, 0u) {}
    int32_t Count() const { return static_cast<int32_t>(n_) - 1; }
    bool At(int32_t i) const { return Bit(static_cast<size_t>(i)); }
    void Put(int32_t i, bool x) { SetBit(static_cast<size_t>(i), x); }
    void Append(bool x) {
        Grow(n_ + 1);
        SetBit(n_ - 1, x);
    }
    void ExtendTo(int32_t n) { Grow(static_cast<size_t>(n) + 1); }
    void InsertAt(int32_t i, bool x) {
        Grow(n_ + 1);
        for (size_t k = n_ - 1; k > static_cast<size_t>(i); --k)
            SetBit(k, Bit(k - 1));
        SetBit(static_cast<size_t>(i), x);
    }
    void EraseAt(int32_t i) {
        for (size_t k = static_cast<size_t>(i); k + 1 < n_; ++k)
            SetBit(k, Bit(k + 1));
        SetBit(n_ - 1, false);
        --n_;
    }
    void Swap(int32_t i, int32_t j) {
        bool a = At(i);
        Put(i, At(j));
        Put(j, a);
    }
    void Clear() {
        w_.assign(1, 0u);
        n_ = 1;
    }
    void CopyFrom(const ListStorage& o) {
        w_ = o.w_;
        n_ = o.n_;
        SetBit(0, false);
    }
    // Equal truth values cannot be told apart, so a stable sort is a count.
    template <typename Less> void StableSort(Less less) {
        size_t trues = 0;
        for (size_t k = 1; k < n_; ++k)
            trues += Bit(k);
        bool ascending = less(false, true);
        size_t falses = n_ - 1 - trues;
        for (size_t k = 1; k < n_; ++k) {
            bool firstRun = k <= (ascending ? falses : trues);
            SetBit(k, ascending ? !firstRun : firstRun);
        }
    }

private:
    bool Bit(size_t k) const { return (w_[k >> 5] >> (k & 31)) & 1u; }
    void SetBit(size_t k, bool x) {
        if (x)
            w_[k >> 5] |= (1u << (k & 31));
        else
            w_[k >> 5] &= ~(1u << (k & 31));
    }
    void Grow(size_t n) {
        if (n <= n_)
            return;
        w_.resize((n + 31) / 32, 0u);
        n_ = n;
    }
    size_t n_;
    std::vector<uint32_t> w_;
};

} // namespace qxdetail

template <typename T> class TQXList2 {
public:
    TQXList2() = default;
    TQXList2(const TQXList2& other) : Fixed(true) { Assign(other); }
    // Not virtual on purpose: a derived list is destroyed through its own type.
    ~TQXList2() = default;

    virtual TQXList2& Assign(const TQXList2& other) {
        if (&other != this)
            items_.CopyFrom(other.items_);
        return *this;
    }
    TQXList2& operator=(const TQXList2& other) { return Assign(other); }

    virtual bool operator==(const TQXList2& other) const {
        const int32_t n = items_.Count();
        if (n != other.items_.Count())
            return false;
        for (int32_t i = 1; i <= n; ++i)
            if (Traits::Compare(items_.At(i), other.items_.At(i)) != 0)
                return false;
        return true;
    }
    virtual bool operator!=(const TQXList2& other) const { return !(*this == other); }
    // These two compare the Counts alone; they are not complements of ==.
    virtual bool operator<(const TQXList2& other) const { return Count() < other.Count(); }
    virtual bool operator>(const TQXList2& other) const { return Count() > other.Count(); }

    virtual void SetFixed(bool value) { Fixed = value; }

    virtual void Add(const T& value) { items_.Append(value); }

    virtual void Insert(int32_t index, const T& value) {
        if (index < 1)
            return;
        if (index > items_.Count() + 1) {
            if (Fixed)
                return;
            items_.ExtendTo(index - 1);
        }
        items_.InsertAt(index, value);
    }

    virtual void Set(int32_t index, const T& value) {
        if (index < 1)
            return;
        if (index > items_.Count()) {
            if (Fixed)
                return;
            items_.ExtendTo(index);
        }
        items_.Put(index, value);
    }

    virtual void Exchange(int32_t first, int32_t second) {
        if (first < 1 || second < 1)
            return;
        if (first > items_.Count()) {
            if (Fixed)
                return;
            items_.ExtendTo(first);
        }
        if (second > items_.Count()) {
            if (Fixed)
                return;
            items_.ExtendTo(second);
        }
        if (first != second)
            items_.Swap(first, second);
    }

    virtual void Delete(int32_t index) {
        if (index < 1 || index > items_.Count())
            return;
        items_.EraseAt(index);
    }

    virtual void Clear() { items_.Clear(); }

    // Stable: equal elements keep their relative order (a merge sort gives the
    // same order as the straight insertion sort, in n log n).
    virtual void Sort() {
        if (Count() < 2)
            return;
        items_.StableSort([](const T& a, const T& b) { return Traits::Compare(a, b) < 0; });
    }
    virtual void SortDescending() {
        if (Count() < 2)
            return;
        items_.StableSort([](const T& a, const T& b) { return Traits::Compare(a, b) > 0; });
    }

    virtual int32_t Count() const { return items_.Count(); }
    virtual T GetItem(int32_t index) const { return TQXList2::Get(index); }
    virtual T Get(int32_t index) const {
        if (index < 1 || index > items_.Count())
            return T();
        return items_.At(index);
    }

    virtual int32_t IndexOf(const T& value, int32_t from) const {
        const int32_t n = items_.Count();
        for (int32_t i = std::max<int32_t>(from, 1); i <= n; ++i)
            if (Traits::Compare(items_.At(i), value) == 0)
                return i;
        return 0;
    }
    virtual int32_t LastIndexOf(const T& value) const {
        for (int32_t i = items_.Count(); i >= 1; --i)
            if (Traits::Compare(items_.At(i), value) == 0)
                return i;
        return 0;
    }

    bool Fixed = true;

protected:
    using Traits = QXListTraits<T>;
    qxdetail::ListStorage<T> items_;
};

using TQXIntList = TQXList2<int>;
using TQXBoolList = TQXList2<bool>;
using TQXAnsiStringList = TQXList2<AnsiString>;
using TQXWideStringList = TQXList2<WideString>;
