/*
 * Links the current event's competitors to the ranking of a qualifying event, so a current
 * competitor can read his rank, status and time there, and a ranked position can be turned back
 * into a current competitor. The constructor opens the qualifying event in its own parameters
 * context, builds and refreshes that event's ranking, and restricts it to the entries matched by
 * the current codex selection. Matching uses the text of one field: MatchOf finds the qualifying
 * record with the same text, and MatchOfBib reaches it from a current bib; both cache every
 * result, misses included.
 */
#include "rules/externqualifclassification.h"

#include "Common/Qxlib/containers/qxlistunique.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "event/parameters.h"
#include "rules/codexcompetitors.h"
#include "rules/eventclassification.h"

TExternQualifClassification::TExternQualifClassification(int qualifyingEvent, int matchField,
                                                         TQXDbCompetitors* competitors,
                                                         TParameters& current)
    : competitors_(competitors), matchField_(matchField) {
    qualifyingContext_.reset(CreateParameters());
    qualifyingContext_->SetQualifyingContext(true);
    // Event 0 would make the context ask the operator for one.
    if (qualifyingEvent < 1 || !qualifyingContext_->OpenEvent(false, qualifyingEvent, true))
        return;
    // The event's record tables read from memory once opened.
    ranking_.reset(
        qualifyingContext_->CreateEventClassification(qualifyingContext_->GetHeatNumber()));
    if (!ranking_)
        return;
    // When set, ranking entries are read as record numbers; otherwise GetCompetitorAt looks them
    // up as bibs.
    rankedByRecord_ = ranking_->IsKnockOutRanking();
    ranking_->Refresh();

    TQXListUnique<int> selection;
    if (competitors_) {
        TQXList2<int> codex;
        SelectCodexCompetitors(current, *competitors_, codex);
        for (int p = 1; p <= codex.Count(); ++p)
            if (const int entry = EntryOf(MatchOf(codex.Get(p))); entry != 0)
                selection.Add(entry);
    }
    // Without competitors_, the selection is set empty.
    ranking_->SetSelection(selection);
}

// The caches, the ranking, then the context whose tables the ranking reads.
TExternQualifClassification::~TExternQualifClassification() {
    competitorCache_.clear();
    bibCache_.clear();
    ranking_.reset();
    qualifyingContext_.reset();
}

TQXDbCompetitors* TExternQualifClassification::QualifyingCompetitors() const {
    return qualifyingContext_ ? qualifyingContext_->GetDbCompetitors() : nullptr;
}

const TExternQualifClassification::Match& TExternQualifClassification::MatchOf(int competitor) {
    static const Match none;
    if (competitor == 0)
        return none;
    if (const auto cached = competitorCache_.find(competitor); cached != competitorCache_.end())
        return cached->second;
    // The cache entry is created before the lookup, so a failed match stays cached as an empty
    // match.
    Match& match = competitorCache_[competitor];
    TQXDbCompetitors* qualifying = QualifyingCompetitors();
    if (!competitors_ || !qualifying || !ranking_)
        return match;
    const WideString text = competitors_->FieldText(competitor, matchField_);
    if (text.empty())
        return match;
    match.record = qualifying->FindByField(matchField_, text);
    if (match.record != 0)
        match.bib = qualifying->NumberOf(match.record);
    return match;
}

const TExternQualifClassification::Match& TExternQualifClassification::MatchOfBib(int bib) {
    if (const auto cached = bibCache_.find(bib); cached != bibCache_.end())
        return cached->second;
    const int competitor = competitors_ && bib != 0 ? competitors_->FindByNumber(bib) : 0;
    // An unknown bib maps to competitor 0 and stores the empty match.
    return bibCache_[bib] = MatchOf(competitor);
}

int TExternQualifClassification::GetCount() const { return ranking_ ? ranking_->Count() : 0; }

int TExternQualifClassification::GetCompetitorAt(int position) {
    TQXDbCompetitors* qualifying = QualifyingCompetitors();
    if (!ranking_ || !qualifying || !competitors_)
        return 0;
    const int entry = ranking_->Item(position);
    if (entry == 0)
        return 0;
    // The record's match-field text then leads back to the current competitor sharing it.
    const int record = rankedByRecord_ ? entry : qualifying->FindByNumber(entry);
    if (record == 0)
        return 0;
    const WideString text = qualifying->FieldText(record, matchField_);
    return text.empty() ? 0 : competitors_->FindByField(matchField_, text);
}

int TExternQualifClassification::GetBibAt(int position) {
    const int competitor = GetCompetitorAt(position);
    // competitors_ is non-null here, since GetCompetitorAt returns 0 without it.
    return competitor == 0 ? 0 : competitors_->NumberOf(competitor);
}

int TExternQualifClassification::GetQualifRank(int competitor) {
    const int entry = EntryOf(MatchOf(competitor));
    return ranking_ && entry != 0 ? ranking_->RankOf(entry) : 0;
}

int TExternQualifClassification::GetQualifStatus(int competitor) {
    const int entry = EntryOf(MatchOf(competitor));
    return ranking_ && entry != 0 ? ranking_->GetStatus(entry) : 0;
}

int TExternQualifClassification::GetQualifTime(int bib) {
    const int entry = EntryOf(MatchOfBib(bib));
    return ranking_ && entry != 0 ? ranking_->GetTime(entry) : 0;
}

int TExternQualifClassification::MapToQualifBib(int competitor) { return MatchOf(competitor).bib; }

int TExternQualifClassification::MapBibToQualifBib(int bib) { return MatchOfBib(bib).bib; }
