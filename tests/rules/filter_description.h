#pragma once
// A competitor filter list in a line of text, for the tests that check which
// filters a rule builds: each filter "mode:" and its conditions "field op
// value" joined by "; ", the filters joined by " / ", an owned filter marked
// with "*".

#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "rules/modefederation.h"

#include <string>

inline std::string DescribeFilter(TQXCompetitorsFilter& filter) {
    std::string text = std::to_string(filter.Mode) + ":";
    for (int i = 1; i <= filter.Fields.Count(); ++i)
        text += (i > 1 ? "; " : " ") + std::to_string(filter.Fields.Get(i)) + " " +
                std::to_string(static_cast<int>(filter.Operations.Get(i))) + " " +
                platform::Utf16ToUtf8(filter.Values.Get(i));
    return text;
}

inline std::string DescribeFilters(const TFederationEventFilter& filters) {
    std::string text;
    for (int i = 1; i <= filters.Count(); ++i) {
        if (i > 1)
            text += " / ";
        text += (filters.IsOwned(i) ? "*" : "") + DescribeFilter(*filters.Get(i));
    }
    return text;
}
