#include "rules/rankingkeys.h"

#include <algorithm>

namespace {

// The leading value is major * 2^36 + minor. Every major below the span
// has a band of its own, minors strictly inside ±2^35 strictly inside it;
// the values beyond sit on the edges of the bands (or at the clamped
// majors), which no exact pair reaches, and the two values that follow
// decide among them.
constexpr int kShift = 36;
constexpr int64_t kMajorSpan = int64_t{1} << 20;
constexpr int64_t kMinorSpan = int64_t{1} << 35;

} // namespace

void AddLeadingPair(TQXSortKey& key, int64_t major, int64_t minor, bool tie) {
    const bool majorFits = major > -kMajorSpan && major < kMajorSpan;
    const bool minorFits = minor > -kMinorSpan && minor < kMinorSpan;
    const int64_t band = std::clamp(major, -kMajorSpan, kMajorSpan) * (int64_t{1} << kShift);
    const int64_t offset = majorFits ? std::clamp(minor, -kMinorSpan, kMinorSpan) : 0;
    key.Add(band + offset, tie);
    if (!majorFits || !minorFits) {
        key.Add(major, tie);
        key.Add(minor, tie);
    }
}
