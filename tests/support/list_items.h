#pragma once
// The items of a 1-based list as a vector, for comparisons in tests, and
// lists of numbers and of texts built in place.

#include "Common/Qxlib/containers/qxlist2.h"
#include "platform/core/text.h"

#include <initializer_list>
#include <vector>

template <typename T> std::vector<T> Items(const TQXList2<T>& list) {
    std::vector<T> out;
    for (int i = 1; i <= list.Count(); ++i)
        out.push_back(list.Get(i));
    return out;
}

// A 1-based list of wide texts, for building test input.
inline TQXList2<WideString> WideList(std::initializer_list<const char16_t*> texts) {
    TQXList2<WideString> list;
    for (const char16_t* text : texts)
        list.Add(text);
    return list;
}

// A 1-based list of integers, for building test input.
inline TQXList2<int> IntList(std::initializer_list<int> values) {
    TQXList2<int> list;
    for (int v : values)
        list.Add(v);
    return list;
}
