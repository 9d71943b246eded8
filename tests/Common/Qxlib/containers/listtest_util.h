/*
 * Test helpers that build a list by adding each value in turn and copy the list back into a
 * std::vector by reading indices 1 through Count.
 */
#pragma once
#include "Common/Qxlib/containers/qxlist2.h"

#include <initializer_list>
#include <type_traits>
#include <vector>

template <typename L, typename T = typename std::remove_cvref_t<decltype(std::declval<L>().Get(0))>>
L MakeList(std::initializer_list<std::type_identity_t<T>> values) {
    L l;
    for (const auto& v : values)
        l.Add(v);
    return l;
}

template <typename L> auto Values(const L& l) {
    std::vector<std::remove_cvref_t<decltype(l.Get(0))>> out;
    for (int i = 1; i <= l.Count(); ++i)
        out.push_back(l.Get(i));
    return out;
}
