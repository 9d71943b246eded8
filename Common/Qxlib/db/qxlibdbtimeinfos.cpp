/*
 * Describes the thirty fields of a heat's time-info table to the generic base: SQL names,
 * translated captions, kinds, limits, decimals and the status value list. Small range helpers
 * classify the intermediate, speed and data fields so that every descriptor treats them alike.
 * Typed getters read a field through the base and cut times to the table's time precision and
 * speeds to its speed decimals; typed setters map an index n to its field and write through the
 * base. SetValue and SetValues note the bib to the application parameters before reaching the
 * base.
 */
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"

#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibparameters.h"
#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <string>

namespace {

// Upper limit of every field but status; every minimum is 0.
constexpr int kValueMax = 2000000000;
constexpr int kStatusMax = 3;

// Inclusive at both ends.
bool InRange(int n, int first, int last) { return n >= first && n <= last; }

// Fields 4 to 4 + 9 - 1 = 12; speeds give 13 to 21, data 22 to 29.
bool IsInter(int field) {
    return InRange(field, TQXDbTimeInfos::FieldFirstInter,
                   TQXDbTimeInfos::FieldFirstInter + TQXDbTimeInfos::InterCount - 1);
}
bool IsSpeed(int field) {
    return InRange(field, TQXDbTimeInfos::FieldFirstSpeed,
                   TQXDbTimeInfos::FieldFirstSpeed + TQXDbTimeInfos::SpeedCount - 1);
}
bool IsData(int field) {
    return InRange(field, TQXDbTimeInfos::FieldFirstData,
                   TQXDbTimeInfos::FieldFirstData + TQXDbTimeInfos::DataCount - 1);
}

// A numbered caption: the language text with its "%d" replaced by n.
WideString NumberedCaption(int number, const WideString& defaultText, int n) {
    // With the default text, n 3 gives "Inter 3", provided the language text keeps its "%d".
    return StringReplaceAllWide(GetCommonMessageText(number, defaultText), u"%d", DecimalWide(n));
}

void NoteCompetitor(int bib) {
    // Bib 0 is never noted, nor anything when there are no parameters.
    if (bib == 0)
        return;
    if (TQXParameters* parameters = GetQXParameters())
        parameters->NoteTimeInfoCompetitor(bib);
}

} // namespace

TQXDbTimeInfos::TQXDbTimeInfos(bool readOnly, const AnsiString& tableName)
    : TQXDbCustomTimeInfos(FieldTotal, readOnly, tableName) {}

TQXDbTimeInfos::~TQXDbTimeInfos() = default;

AnsiString TQXDbTimeInfos::FieldName(int field) const {
    switch (field) {
    case FieldStatus:
        return "C_STATUS";
    case FieldTime:
        return "C_TIME";
    case FieldPenalty:
        return "C_PENALTY";
    case FieldReason:
        return "C_REASON";
    }
    // Suffixes count from 1: field 6 is C_INTER3, field 13 C_SPEED1, field 29 C_DATA8.
    if (IsInter(field))
        return "C_INTER" + std::to_string(field - FieldFirstInter + 1);
    if (IsSpeed(field))
        return "C_SPEED" + std::to_string(field - FieldFirstSpeed + 1);
    if (IsData(field))
        return "C_DATA" + std::to_string(field - FieldFirstData + 1);
    return AnsiString();
}

WideString TQXDbTimeInfos::FieldCaption(int field) const {
    switch (field) {
    case FieldStatus:
        return GetCommonMessageText(660, u"Statut");
    case FieldTime:
        return GetCommonMessageText(640, u"Temps");
    case FieldPenalty:
        return GetCommonMessageText(642, u"Pénalité");
    case FieldReason:
        return GetCommonMessageText(676, u"Motif");
    }
    if (IsInter(field))
        return NumberedCaption(611, u"Inter %d", field - FieldFirstInter + 1);
    if (IsSpeed(field))
        return NumberedCaption(612, u"Vitesse %d", field - FieldFirstSpeed + 1);
    // Data captions are not translated.
    if (IsData(field))
        return u"Data" + DecimalWide(field - FieldFirstData + 1);
    return WideString();
}

int TQXDbTimeInfos::FieldKind(int field) const {
    if (field == FieldStatus)
        return KindCoded;
    if (field == FieldTime || field == FieldPenalty || IsInter(field))
        return KindTime;
    if (IsSpeed(field))
        return KindSpeed;
    if (IsData(field))
        return KindData;
    // Reached only by the reason field and fields outside 1 to 30.
    return KindText;
}

bool TQXDbTimeInfos::FieldEnabled(int /*field*/) const { return true; }

bool TQXDbTimeInfos::FieldEditable(int field) const {
    return field == FieldPenalty || field == FieldReason;
}

int TQXDbTimeInfos::FieldLength(int field) const { return field == FieldReason ? ReasonLength : 0; }

int TQXDbTimeInfos::FieldMin(int /*field*/) const { return 0; }

int TQXDbTimeInfos::FieldMax(int field) const {
    return field == FieldStatus ? kStatusMax : kValueMax;
}

int TQXDbTimeInfos::FieldDecimals(int field) const {
    // Penalty and speeds are integer thousandths, hence three decimals.
    return (field == FieldPenalty || IsSpeed(field)) ? 3 : 0;
}

int TQXDbTimeInfos::FieldDefault(int /*field*/) const { return 0; }

void TQXDbTimeInfos::FieldValueList(int field, TQXCodeTexts& list) const {
    if (field != FieldStatus)
        return;
    // Code 0, a valid result, has no text; codes 1 to 3 match StatusCodeDns, StatusCodeDnf and
    // StatusCodeDsq.
    list[0] = WideString();
    list[1] = GetCommonMessageText(663, u"Absent");
    list[2] = GetCommonMessageText(665, u"Abandon");
    list[3] = GetCommonMessageText(667, u"Disqualifié");
}

void TQXDbTimeInfos::SetValue(int bib, int field, const AnsiString& text) {
    // Noted before the write, so the bib is noted even when the base's write fails.
    NoteCompetitor(bib);
    TQXDbCustomTimeInfos::SetValue(bib, field, text);
}

void TQXDbTimeInfos::SetValues(int bib, const TQXFieldValues& values) {
    NoteCompetitor(bib);
    TQXDbCustomTimeInfos::SetValues(bib, values);
}

TQXTimeInfosEditor* TQXDbTimeInfos::CreateEditDialog(int bib, TQXDbCompetitors* competitors,
                                                     bool restricted) {
    const TQXTimeInfosEditorMaker& maker = GetTimeInfosEditorMaker();
    // Without a registered maker, or when it makes no editor, the caller gets nullptr.
    if (!maker)
        return nullptr;
    // The third argument is false once SetPenaltyIsTime was called.
    TQXTimeInfosEditor* editor = maker(competitors, this, !penaltyIsTime_);
    if (!editor)
        return nullptr;
    // The time fields are locked before the bib is selected and the editor prepared.
    if (restricted)
        editor->LockTimeFields();
    editor->SelectBib(bib);
    editor->Prepare();
    return editor;
}

int TQXDbTimeInfos::TimeOf(int bib) const {
    // Only the answer is cut to TimePrecision; the stored value stays whole.
    return TruncateTimeToPrecision(ValueInt(bib, FieldTime), TimePrecision());
}

int TQXDbTimeInfos::PenaltyOf(int bib) const {
    return TruncateTimeToPrecision(ValueInt(bib, FieldPenalty), TimePrecision());
}

int TQXDbTimeInfos::InterOf(int bib, int n) const {
    // Intermediate n is field n + 3, so n 2 reads field 5; n outside 1 to 9 reads nothing.
    if (!InRange(n, 1, InterCount))
        return 0;
    return TruncateTimeToPrecision(ValueInt(bib, FieldFirstInter + n - 1), TimePrecision());
}

int TQXDbTimeInfos::SpeedOf(int bib, int n) const {
    if (!InRange(n, 1, SpeedCount))
        return 0;
    return TruncateMsToDecimals(ValueInt(bib, FieldFirstSpeed + n - 1), SpeedPrecision());
}

int TQXDbTimeInfos::DataOf(int bib, int n) const {
    // Data values come back as stored, without cutting.
    return InRange(n, 1, DataCount) ? ValueInt(bib, FieldFirstData + n - 1) : 0;
}

WideString TQXDbTimeInfos::ReasonOf(int bib) const { return ValueWide(bib, FieldReason); }

void TQXDbTimeInfos::SetTime(int bib, int value) { SetValueInt(bib, FieldTime, value); }

void TQXDbTimeInfos::SetPenalty(int bib, int value) { SetValueInt(bib, FieldPenalty, value); }

void TQXDbTimeInfos::SetInter(int bib, int n, int value) {
    // n out of range writes nothing, here and in SetSpeed and SetData.
    if (InRange(n, 1, InterCount))
        SetValueInt(bib, FieldFirstInter + n - 1, value);
}

void TQXDbTimeInfos::SetSpeed(int bib, int n, int value) {
    if (InRange(n, 1, SpeedCount))
        SetValueInt(bib, FieldFirstSpeed + n - 1, value);
}

void TQXDbTimeInfos::SetData(int bib, int n, int value) {
    if (InRange(n, 1, DataCount))
        SetValueInt(bib, FieldFirstData + n - 1, value);
}

void TQXDbTimeInfos::SetReason(int bib, const WideString& text) {
    SetValueWide(bib, FieldReason, text);
}
