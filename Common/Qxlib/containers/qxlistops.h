#pragma once
// Operations across 1-based integer lists that several areas share: the
// start-list preparation narrows its candidates by the numbers a filter
// selects, the team table its teams by the qualifying ones.

#include "Common/Qxlib/containers/qxlist2.h"

#include <unordered_set>

// Clears the result, then appends, in source order, every element of the
// source that the filter list holds. The result must be a list of its own.
inline void IntersectLists(const TQXList2<int>& source, const TQXList2<int>& filter,
                           TQXList2<int>& result) {
    std::unordered_set<int> kept;
    for (int i = 1; i <= filter.Count(); ++i)
        kept.insert(filter.Get(i));
    result.Clear();
    for (int i = 1; i <= source.Count(); ++i)
        if (kept.count(source.Get(i)))
            result.Add(source.Get(i));
}
