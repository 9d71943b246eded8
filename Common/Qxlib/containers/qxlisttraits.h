#pragma once
// What an element type brings to the lists: one three-way comparison, from
// which equality, order and the unique lists' position maps all derive, so that
// they never disagree.

#include "platform/core/collation.h"
#include "platform/core/color.h"
#include "platform/core/text.h"

#include <cstdint>
#include <type_traits>

template <typename T, typename = void> struct QXListTraits {
    static int Compare(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }
};

// Pointers order by address, as unsigned numbers; the null pointer is smallest.
template <typename T> struct QXListTraits<T*> {
    static int Compare(T* a, T* b) {
        auto x = reinterpret_cast<uintptr_t>(a);
        auto y = reinterpret_cast<uintptr_t>(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
};

// Narrow texts: the locale collation; its verdict, not the bytes, is equality.
template <> struct QXListTraits<AnsiString> {
    static int Compare(const AnsiString& a, const AnsiString& b) {
        return platform::CompareAnsi(a, b);
    }
};

// Wide texts: ordinal by UTF-16 code units.
template <> struct QXListTraits<WideString> {
    static int Compare(const WideString& a, const WideString& b) {
        return platform::CompareWide(a, b);
    }
};

// The strict order of the comparison, for the ordered maps of the lists.
template <typename T> struct QXListLess {
    bool operator()(const T& a, const T& b) const { return QXListTraits<T>::Compare(a, b) < 0; }
};
