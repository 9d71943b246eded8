#pragma once
// The points of a competitor, as the points tie-break of the cross
// qualifications asks for them: the event's points field in use, read as an
// integer, or the points of a competitor without points.
//
// The event context answers one competitor at a time, and each answer looks
// up which points field is in use again, which costs far more than the
// competitor's own value; a ranking asks for every candidate on every
// refresh. While a TCompetitorPointsScope is open on a context, the field in
// use and the points of a competitor without points are read once, at the
// first question, and each further answer only reads the competitor's
// record. The answers are the context's own (GetCompetitorPoints).
//
// A scope opened for a question about every competitor (a refresh) reads
// the points of all of them in one statement at its first question, unless
// the competitor table's memory already holds every record: asking records
// one by one costs a statement each, which at thousands of competitors froze
// the screen for several ticks on an event's first ranking. A scope for one
// competitor (an update) reads its record alone.
//
// Scopes nest: an inner scope on the context of an open one adds nothing
// but its wish to read every competitor, so that an event ranking and the
// heat rankings it asks share one reading. Everything runs on the
// user-interface thread.

class TParameters;

class TCompetitorPointsScope {
public:
    // Nothing for a null context.
    explicit TCompetitorPointsScope(TParameters* context, bool everyCompetitor = false);
    ~TCompetitorPointsScope();
    TCompetitorPointsScope(const TCompetitorPointsScope&) = delete;
    TCompetitorPointsScope& operator=(const TCompetitorPointsScope&) = delete;

private:
    bool opened_ = false;
};

// The points of the competitor with that bib; 0 for a null context.
int CompetitorPointsOf(TParameters* context, int bib);
