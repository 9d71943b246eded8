// The codex competitor filter of a knock-out event. A member of the codex
// settings, which the event model declares; it lives here because it asks
// the federation mode for the grid's name and the licence filters.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "event/modeparallel.h"
#include "event/parameters.h"
#include "rules/modefederation.h"

#include <algorithm>
#include <memory>
#include <string>

void TModeParallel::BuildCompetitorFilter(TQXDbCompetitors* competitors,
                                          TFederationEventFilter& filters) {
    if (!IsActive() || !competitors)
        return;
    const int grid = GetGridCategories();
    const AnsiString category = GetCategory();
    const int sex = GetSex();
    TModeFederation* federation = GetModeFederation();
    const AnsiString gridName = federation->GetGridName(grid);

    CategoryCache& cache = categoryCache_;
    if (grid != cache.grid || gridName != cache.gridName || category != cache.category) {
        cache.grid = grid;
        cache.gridName = gridName;
        cache.category = category;
        cache.values.clear();
        const WideString file = CategoryGridFile(gridName);
        if (!file.empty()) {
            TQXIniFile ini(file);
            cache.values =
                ini.ReadString(u"Categories", platform::AnsiToWide(category), WideString());
        }
    }

    filters.Clear();
    if (sex == 1 || sex == 2) {
        std::unique_ptr<TQXCompetitorsFilter> bySex(competitors->NewFilter());
        bySex->AddCondition(competitors->SexField(), cfoEqual, DecimalWide(sex));
        filters.Add(bySex.release(), true);
    }
    if (!cache.values.empty() && cache.values != u"*") {
        // One of the categories holds; the list ends at its first empty item.
        std::unique_ptr<TQXCompetitorsFilter> byCategory(competitors->NewFilter());
        byCategory->SetMode(1);
        const WideString& values = cache.values;
        for (size_t start = 0; start <= values.size();) {
            const size_t end = std::min(values.find(u'|', start), values.size());
            if (end == start)
                break;
            byCategory->AddCondition(competitors->CategoryField(), cfoEqual,
                                     values.substr(start, end - start));
            start = end + 1;
        }
        if (byCategory->Fields.Count() > 0)
            filters.Add(byCategory.release(), true);
    }
    federation->AddLicenceFilters(competitors, filters);
}
