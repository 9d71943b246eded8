#pragma once
// The items of a 1-based list as a vector, for comparisons in tests.

#include "Common/Qxlib/containers/qxlist2.h"

#include <vector>

template <typename T> std::vector<T> Items(const TQXList2<T>& list) {
    std::vector<T> out;
    for (int i = 1; i <= list.Count(); ++i)
        out.push_back(list.Get(i));
    return out;
}
