#pragma once
// TExternQualifClassification: the ranking of the qualifying event of a
// parallel or cross event, in terms of the current event. The qualifying
// event is a separate event of the timing program (its own database, bibs
// and competitor records); this object opens it in a private event context,
// builds its event ranking, restricts that ranking to the competitors that
// also belong to the current event (its codex competitors), and answers who
// is at which position of the qualification, with which rank, status and
// time. The knock-out ranking takes its places and tie-break from it, the
// cross round managers their seeds.
//
// Competitors of the two events are matched by the exact text of one
// competitor field (an empty text matches nothing). Matches are cached for
// the life of the object, which is built whole by its constructor and never
// refreshed: a later change of the qualifying event needs a new object.
//
// A qualifying event that is itself a knock-out event is ranked by record
// keys (C_IDX), not bibs; the restriction and every question to it are then
// made with the qualifying event's record keys. The private context is a
// qualifying context: no qualifying ranking is built inside it, so that a
// chain of knock-out events cannot recurse.
//
// Qt-free.

#include "platform/core/text.h"

#include <map>
#include <memory>

class TEventClassification;
class TParameters;
class TQXDbCompetitors;

class TExternQualifClassification {
public:
    // Opens event qualifyingEvent of the events folder (never creating it,
    // asking nothing) and builds its ranking restricted to the competitors
    // of `competitors` that pass the codex filter of `current`'s event;
    // matchField is the competitor field that identifies a competitor in
    // both events. An event that cannot be opened leaves the object without
    // a ranking: every reader answers 0.
    TExternQualifClassification(int qualifyingEvent, int matchField, TQXDbCompetitors* competitors,
                                TParameters& current);
    ~TExternQualifClassification();
    TExternQualifClassification(const TExternQualifClassification&) = delete;
    TExternQualifClassification& operator=(const TExternQualifClassification&) = delete;

    // Entries of the restricted qualifying ranking.
    int GetCount() const;
    // The current event's C_IDX at a 1-based position of the restricted
    // ranking; 0 outside it or without a match.
    int GetCompetitorAt(int position);
    // The current event's bib of GetCompetitorAt; 0 when that is 0.
    int GetBibAt(int position);
    // Rank (ties shared, among the current event's competitors) of a current
    // competitor (C_IDX) in the qualification; 0 without a match.
    int GetQualifRank(int competitor);
    // The qualifying event's status of a current competitor (C_IDX): 0, 1
    // DNS, 2 DNF, 3 DSQ, 4 DIC, or 99; 0 without a match.
    int GetQualifStatus(int competitor);
    // The qualification time of a current bib; 0 without a match.
    int GetQualifTime(int bib);
    // The qualifying event's bib of a current competitor (C_IDX) or of a
    // current bib; 0 without a match.
    int MapToQualifBib(int competitor);
    int MapBibToQualifBib(int bib);

    int GetMatchField() const { return matchField_; }
    // The qualifying event's ranking; null when the event could not be
    // opened.
    TEventClassification* GetRanking() const { return ranking_.get(); }
    // Whether the qualifying ranking holds record keys (a knock-out event).
    bool IsRankedByRecord() const { return rankedByRecord_; }

private:
    struct Match {
        int record = 0; // the qualifying event's C_IDX
        int bib = 0;    // its bib
    };
    // The cached match of a current competitor (C_IDX) or bib.
    const Match& MatchOf(int competitor);
    const Match& MatchOfBib(int bib);
    // What the qualifying ranking holds for a match: its record key or bib.
    int EntryOf(const Match& match) const { return rankedByRecord_ ? match.record : match.bib; }
    TQXDbCompetitors* QualifyingCompetitors() const;

    std::unique_ptr<TParameters> qualifyingContext_;
    std::unique_ptr<TEventClassification> ranking_;
    TQXDbCompetitors* competitors_ = nullptr;
    int matchField_ = 0;
    bool rankedByRecord_ = false;
    std::map<int, Match> competitorCache_;
    std::map<int, Match> bibCache_;
};
