#pragma once
// A help for the sort keys of the rankings (see qxsortkey.h). The keyed sort
// of the ranking base compares the first value of two keys on its own and
// reads the whole keys only when those are equal. Comparators that begin
// with a small criterion (a status, a count of heats) would leave the first
// value equal for nearly every competitor, and every comparison would read
// two whole keys; AddLeadingPair puts the small criterion and the value that
// follows it (a time, a speed) into the first value together.

#include "Common/Qxlib/classification/qxsortkey.h"

#include <cstdint>

// Adds to the key what orders as (major, minor), lower first: one leading
// value, followed by major and minor themselves only when they lie beyond
// what one value holds (a major of a million or more, a minor of 2^35 or
// more either way), so that the order stays exact for any values. Tie
// values as asked.
void AddLeadingPair(TQXSortKey& key, int64_t major, int64_t minor, bool tie);
