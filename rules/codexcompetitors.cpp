/*
 * Fills the key list with a multi-filter select in the filters' own mode when the codex settings
 * are active and build at least one filter. Otherwise it selects the whole table, unsorted.
 */
#include "rules/codexcompetitors.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "event/modeparallel.h"
#include "event/parameters.h"
#include "rules/modefederation.h"

void SelectCodexCompetitors(TParameters& context, TQXDbCompetitors& competitors,
                            TQXList2<int>& keys) {
    keys.Clear();
    const TQXList2<int> noSort;
    TModeParallel& codex = context.GetModeParallel();
    if (codex.IsActive()) {
        TFederationEventFilter filters;
        codex.BuildCompetitorFilter(&competitors, filters);
        // An active codex that builds no filter falls through to the whole table.
        if (filters.Count() > 0) {
            competitors.SelectMulti(keys, noSort, filters, filters.GetMode());
            return;
        }
    }
    competitors.Select(keys, noSort, nullptr);
}
