#include "rules/codexcompetitors.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "event/modeparallel.h"
#include "event/parameters.h"

void SelectCodexCompetitors(TParameters& context, TQXDbCompetitors& competitors,
                            TQXList2<int>& keys) {
    keys.Clear();
    static_cast<void>(context);
    const TQXList2<int> noSort;
    competitors.Select(keys, noSort, nullptr);
}
