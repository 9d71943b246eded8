// The event context's ranking factories. They are members of the context,
// which the event model declares; they live here because the rankings they
// make belong to the race rules.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "event/parameters.h"
#include "rules/competitorfieldpicker.h"
#include "rules/eventtimeclassification.h"
#include "rules/externqualifclassification.h"
#include "rules/heatclassification.h"

#include <memory>

// Every heat ranking gets the context: the time ranking for its points
// tie-break, the others for the event settings they read (a qualifying event
// is ranked in a context of its own).
THeatClassification* TParameters::CreateHeatClassification(int heat) {
    const int discipline = GetDiscipline();
    std::unique_ptr<THeatClassification> ranking;
    if (IsJudgedDiscipline(discipline))
        ranking = std::make_unique<TRunScoreClassification>(heat);
    else if (IsSpeedDiscipline(discipline))
        ranking = std::make_unique<THeatSpeedClassification>();
    else
        ranking = std::make_unique<THeatTimeClassification>();
    ranking->SetParameters(this);
    return ranking.release();
}

TEventClassification* TParameters::CreateEventClassification(int heatCount) {
    const int discipline = GetDiscipline();
    if (IsParallelDiscipline(discipline) || IsCrossDiscipline(discipline))
        return nullptr;
    std::unique_ptr<TEventClassification> ranking;
    if (IsSpeedDiscipline(discipline))
        ranking = std::make_unique<TEventSpeedClassification>();
    else
        ranking = std::make_unique<TEventTimeClassification>();
    ranking->Load(heatCount, this);
    return ranking.release();
}

THeatInterTimeClassification* TParameters::CreateInterClassification(int inter) {
    return new THeatInterTimeClassification(inter);
}

TExternQualifClassification* TParameters::CreateExternQualifClassification() {
    // A knock-out qualifying event opened for its ranking would otherwise ask
    // for its own qualifying event, and so on down the chain.
    if (IsQualifyingContext())
        return nullptr;
    const int discipline = GetDiscipline();
    const char* eventKey = nullptr;
    const char* fieldKey = nullptr;
    if (IsParallelDiscipline(discipline)) {
        eventKey = "PARALLEL_EVENT_QUALIF";
        fieldKey = "PARALLEL_QUALIF_FIELD";
    } else if (IsCrossDiscipline(discipline)) {
        eventKey = "SKICROSS_EVENT_QUALIF";
        fieldKey = "SKICROSS_QUALIF_FIELD";
    } else {
        return nullptr;
    }
    TQXDbParameters* settings = GetDbParameters();
    int event = settings->ReadIntegerRetry(eventKey, 0);
    int field = settings->ReadIntegerRetry(fieldKey, 0);
    if (event == 0 || event == GetEventNumber()) {
        event = SelectEvent(
            GetMessageText("CommonParallel", "QualifyingEvent", u"\u00C9preuve de qualification"));
        if (event == 0 || event == GetEventNumber())
            return nullptr;
        TQXDbCompetitors* competitors = GetDbCompetitors();
        field = AskCompetitorField(
            competitors, competitors->CodeField(), true, true, true,
            GetCommonMessageText(356, u"Quel champ permet de reconnaitre les concurrents ?"));
        // No field matches nobody: stored, it would never be asked again.
        if (field == 0)
            return nullptr;
        try {
            settings->WriteInteger(eventKey, event);
            settings->WriteInteger(fieldKey, field);
        } catch (const TQXDbException&) {
        }
    }
    return new TExternQualifClassification(event, field, GetDbCompetitors(), *this);
}
