/*
 * Gives the library's time-info table this program's meaning for data fields 22 to 28. It supplies
 * their captions, keeps them editable, sets the status range and its texts, and offers per-bib
 * accessors that read and write those fields through ValueInt and SetValueInt. Judge scores come
 * from the heat's score records, which are opened through the context on first use and then kept.
 * The next run is worked out from the run scores and the event's run count.
 */
#include "event/dbtimeinfos.h"

#include "Common/Qxlib/db/qxlibdbscorerecords.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "event/parameters.h"

namespace {

// Upper bound of every field but the status. Run values reach run 4 (field 26), while run scores
// stop at run 3 (field 25).
constexpr int kValueMax = 2000000000;
constexpr int kLastRunValue = 4;
constexpr int kLastRunScore = 3;

bool InRange(int n, int first, int last) { return n >= first && n <= last; }

} // namespace

TDbTimeInfos::TDbTimeInfos(TParameters* context, bool readOnly, const AnsiString& tableName,
                           int heat, int discipline)
    : TQXDbTimeInfos(readOnly, tableName), context_(context), heat_(heat), discipline_(discipline) {
}

TDbTimeInfos::~TDbTimeInfos() = default;

WideString TDbTimeInfos::FieldCaption(int field) const {
    // With a context, intermediate i (field FieldFirstInter + i - 1) takes the event's name for
    // it; without one these fields fall through to the base caption.
    if (context_ && InRange(field, FieldFirstInter, FieldFirstInter + InterCount - 1))
        return context_->GetInterName(field - FieldFirstInter + 1);
    switch (field) {
    case FieldGate:
        return GetMessageText("CommonSki", "Gate", u"Porte");
    case FieldRun1:
    case FieldRun1 + 1:
    case FieldRun1 + 2:
        // Field minus 22 is the run number, so field 24 is "Run 2"; field 26, run 4, keeps the
        // base caption.
        return GetMessageText("CommonSnowboard", "Run", u"Run") + u" " +
               DecimalWide(field - FieldGate);
    case FieldTelemarkGate:
        return GetMessageText("CommonSki", "TelemarkGate", u"Porte");
    case FieldTelemarkJump:
        return GetMessageText("CommonSki", "TelemarkJump", u"Saut");
    }
    return TQXDbTimeInfos::FieldCaption(field);
}

bool TDbTimeInfos::FieldEditable(int field) const {
    return TQXDbTimeInfos::FieldEditable(field) || InRange(field, FieldGate, FieldTelemarkJump);
}

int TDbTimeInfos::FieldMax(int field) const { return field == FieldStatus ? StatusDic : kValueMax; }

void TDbTimeInfos::FieldValueList(int field, TQXCodeTexts& list) const {
    if (field != FieldStatus)
        return;
    // Code 0, a valid result, shows as empty; codes 1 to 4 show as the race codes.
    list[0] = WideString();
    list[1] = u"DNS";
    list[2] = u"DNF";
    list[3] = u"DSQ";
    list[StatusDic] = u"DIC";
}

int TDbTimeInfos::GateOf(int bib) const { return ValueInt(bib, FieldGate); }

int TDbTimeInfos::RunValueOf(int bib, int run) const {
    return InRange(run, 1, kLastRunValue) ? ValueInt(bib, FieldGate + run) : 0;
}

int TDbTimeInfos::RunScoreOf(int bib, int run) const {
    return InRange(run, 1, kLastRunScore) ? ValueInt(bib, FieldGate + run) : 0;
}

int TDbTimeInfos::JudgeScoreOf(int bib, int judge, int run) const {
    if (!InRange(run, 1, kLastRunScore) || !context_)
        return 0;
    // The score records are opened once, for the heat given at construction; scores_ is mutable so
    // that this const accessor can open them.
    if (!scores_)
        scores_.reset(context_->OpenScoreRecords(heat_));
    return scores_->ScoreOf(bib, judge, run);
}

// Runs beyond the third have no score, so the answer never exceeds 4.
int TDbTimeInfos::NextRunOf(int bib) const {
    // Without a context the run count is 0 and the answer is 1. With 2 runs both scored the answer
    // is 3; with 5 runs and runs 1 to 3 scored, run 4 reads 0 and is returned.
    const int runs = context_ ? context_->GetRunNumber() : 0;
    for (int run = 1; run <= runs; ++run)
        if (RunScoreOf(bib, run) == 0)
            return run;
    return runs + 1;
}

int TDbTimeInfos::TelemarkGateOf(int bib) const { return ValueInt(bib, FieldTelemarkGate); }

int TDbTimeInfos::TelemarkJumpOf(int bib) const { return ValueInt(bib, FieldTelemarkJump); }

void TDbTimeInfos::SetGate(int bib, int value) { SetValueInt(bib, FieldGate, value); }

void TDbTimeInfos::SetRunValue(int bib, int run, int value) {
    if (InRange(run, 1, kLastRunValue))
        SetValueInt(bib, FieldGate + run, value);
}

// Scores share the run fields, so a score for run 4 is written although RunScoreOf reads only runs
// 1 to 3.
void TDbTimeInfos::SetRunScore(int bib, int run, int value) { SetRunValue(bib, run, value); }

TQXTimeInfosEditor* TDbTimeInfos::CreateEditDialog(int /*bib*/, TQXDbCompetitors* /*competitors*/,
                                                   bool /*restricted*/) {
    return nullptr;
}

AnsiString TDbTimeInfos::GetShotsText(int /*bib*/) const { return AnsiString(); }
