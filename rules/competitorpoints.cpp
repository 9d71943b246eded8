#include "rules/competitorpoints.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "event/parameters.h"

#include <unordered_map>

namespace {

// What every competitor's points depend on, read at the first question of
// the open scope.
struct TPointsReading {
    TParameters* context = nullptr; // the open scope's; null when none is open
    bool read = false;
    bool eventOpen = false;
    TQXDbCompetitors* competitors = nullptr;
    int field = 0;
    int maxPoints = 0;
    // Every competitor is asked for: their points are read in one statement
    // at the next question, when memory does not hold every record.
    bool everyCompetitor = false;
    bool bulkTried = false;
    // The points texts by bib of that statement, when it completed.
    bool bulk = false;
    std::unordered_map<int, WideString> texts;
};

thread_local TPointsReading openReading;

} // namespace

TCompetitorPointsScope::TCompetitorPointsScope(TParameters* context, bool everyCompetitor) {
    if (!context)
        return;
    if (openReading.context) {
        if (openReading.context == context && everyCompetitor)
            openReading.everyCompetitor = true;
        return;
    }
    openReading = TPointsReading{};
    openReading.context = context;
    openReading.everyCompetitor = everyCompetitor;
    opened_ = true;
}

TCompetitorPointsScope::~TCompetitorPointsScope() {
    if (opened_)
        openReading = TPointsReading{};
}

// The same steps as the context's GetCompetitorPoints: the record of the
// bib, its text in the points field in use as an integer, else the points of
// a competitor without points.
int CompetitorPointsOf(TParameters* context, int bib) {
    if (!context)
        return 0;
    TPointsReading& r = openReading;
    if (r.context != context)
        return context->GetCompetitorPoints(bib);
    if (!r.read) {
        r.read = true;
        r.eventOpen = context->IsEventOpen();
        r.competitors = context->GetDbCompetitors();
        if (r.eventOpen) {
            r.field = context->GetActivePointsField();
            r.maxPoints = context->GetMaxPoints();
        }
    }
    if (!r.eventOpen)
        return 0;
    if (r.field == 0)
        return r.maxPoints; // no points field in use: nobody has points
    if (r.everyCompetitor && !r.bulkTried) {
        // A read that did not complete leaves the records to be read one at
        // a time.
        r.bulkTried = true;
        r.bulk = r.competitors && !r.competitors->HoldsAllRows() &&
                 r.competitors->FieldTextsByNumber(r.field, r.texts);
    }
    WideString text;
    if (r.bulk) {
        const auto found = r.texts.find(bib);
        if (found == r.texts.end())
            return r.maxPoints;
        text = found->second;
    } else {
        const int record = r.competitors ? r.competitors->FindByNumber(bib) : 0;
        if (record == 0)
            return r.maxPoints;
        text = r.competitors->FieldText(record, r.field);
    }
    const int points = StrToIntDef(text, 0);
    if (points == 0 && StrToIntDef(text, 1) != 0)
        return r.maxPoints; // empty, or not a number
    return points;
}
