/*
 * Registers a maker that builds this time-record editor for time-info tables, and adds its
 * controls to the base dialog. Each label and input gets its field number as text through
 * SetDBIndex, and the base dialog uses that to bind it to the table. The penalty is bound to only
 * one of two overlapping inputs, chosen by penaltyAsNumber. The rows of intermediate times and
 * speeds are built in a loop, one row per index. The calculator button puts a computed run time
 * into the time edit; LockTimeFields adds disabling that button to the base lock.
 */
#include "Common/Qxlib/dialogs/qxdialogtimeinfosmodify.h"

#include "Common/Qxlib/containers/qxsmartptr.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxedittime.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxspeedbutton.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "Common/Qxlib/dialogs/qxdialogcalculator.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"

#include <string>

using namespace platform;

namespace {

constexpr int kLabelWidth = 150;
constexpr int kInputLeft = 164;
// Intermediate row n sits at 132 + 23 × n; the last row, n = 8, is at 316, inside the 345-high
// group box.
constexpr int kColumnsTop = 132;
constexpr int kColumnPitch = 23;

// The field number as a decimal key; field 12 gives "12".
AnsiString FieldKey(int field) { return std::to_string(field); }

// A right-aligned label bound to the field, so that set-up captions it.
TQXLabel* AddFieldLabel(TComponent* owner, TWinControl* parent, int left, int top, int width,
                        int field) {
    // Placed 3 pixels below the row's top and 13 high, beside a 21-high input on the same row.
    auto* label = AddControl<TQXLabel>(owner, parent, left, top + 3, width, 13);
    label->SetAutoSize(false);
    label->SetAlignment(taRightJustify);
    label->SetDBIndex(FieldKey(field));
    return label;
}

template <typename T>
T* AddFieldInput(TComponent* owner, TWinControl* parent, int left, int top, int width, int field) {
    auto* input = AddControl<T>(owner, parent, left, top, width, 21);
    input->SetDBIndex(FieldKey(field));
    return input;
}

} // namespace

void RegisterTimeInfosEditor() {
    // The maker answers nullptr when the table is not a TQXDbTimeInfos or the competitors are
    // missing, so the dialog is built only with both present.
    SetTimeInfosEditorMaker([](TQXDbCompetitors* competitors, TQXDbCustomTimeInfos* timeInfos,
                               bool penaltyAsNumber) -> TQXTimeInfosEditor* {
        // The form binds the fields of a heat's time-info table.
        auto* table = dynamic_cast<TQXDbTimeInfos*>(timeInfos);
        if (!table || !competitors)
            return nullptr;
        return new TQXDialogTimeInfosModify(nullptr, competitors, table, penaltyAsNumber);
    });
}

TQXDialogTimeInfosModify::TQXDialogTimeInfosModify(TComponent* owner, TQXDbCompetitors* competitors,
                                                   TQXDbTimeInfos* timeInfos, bool penaltyAsNumber)
    : TQXDialogCustomTimeInfosModify(owner, competitors, timeInfos) {
    SetName("QXDialogTimeInfosModify");
    // The buttons are anchored to the bottom right: they follow.
    SetClientWidth(434);
    SetClientHeight(515);
    GroupBox1->SetWidth(418);

    GBInfos = AddControl<TQXGroupBox>(this, this, 8, 120, 418, 345);
    GBInfos->SetCaption(GetCommonMessageText(61, u"Informations"));

    // The four single rows sit at tops 20, 46, 72 and 98, 26 apart, above the first intermediate
    // row at 132.
    int top = 20;
    LabelTime = AddFieldLabel(this, GBInfos, 8, top, kLabelWidth, TQXDbTimeInfos::FieldTime);
    EditTime =
        AddFieldInput<TQXEditTime>(this, GBInfos, kInputLeft, top, 110, TQXDbTimeInfos::FieldTime);
    // Left 278 is 4 pixels past the 110-wide time edit.
    BtnComputeTime = AddControl<TQXSpeedButton>(this, GBInfos, kInputLeft + 114, top, 23, 21);
    BtnComputeTime->SetCaption(u"...");
    BtnComputeTime->OnClick = [this](TObject*) { BtnComputeTimeClick(); };

    top += 26;
    LabelPenalty = AddFieldLabel(this, GBInfos, 8, top, kLabelWidth, TQXDbTimeInfos::FieldPenalty);
    // The two penalty inputs occupy the same place; the visibility below shows only one.
    EditPenaltyTime = AddControl<TQXEditTime>(this, GBInfos, kInputLeft, top, 110, 21);
    EditPenalty = AddControl<TQXEditNum>(this, GBInfos, kInputLeft, top, 110, 21);
    // Three decimals, for a penalty kept in thousandths; zero shows as an empty field.
    EditPenalty->SetDecimal(3);
    EditPenalty->SetDisplayZero(false);
    // One of the two is shown and bound to the penalty.
    EditPenalty->SetVisible(penaltyAsNumber);
    EditPenaltyTime->SetVisible(!penaltyAsNumber);
    (penaltyAsNumber ? static_cast<TQXCustomEdit*>(EditPenalty) : EditPenaltyTime)
        ->SetDBIndex(FieldKey(TQXDbTimeInfos::FieldPenalty));

    top += 26;
    LabelStatus = AddFieldLabel(this, GBInfos, 8, top, kLabelWidth, TQXDbTimeInfos::FieldStatus);
    EditStatus = AddFieldInput<TQXComboBox>(this, GBInfos, kInputLeft, top, 232,
                                            TQXDbTimeInfos::FieldStatus);

    top += 26;
    LabelReason = AddFieldLabel(this, GBInfos, 8, top, kLabelWidth, TQXDbTimeInfos::FieldReason);
    EditReason = AddFieldInput<TQXEditAlpha>(this, GBInfos, kInputLeft, top, 231,
                                             TQXDbTimeInfos::FieldReason);

    // kSpeedCount equals kInterCount, so one index fills the label and edit arrays of both kinds.
    // For n = 2 the row is at 178, bound to fields FieldFirstInter + 2 and FieldFirstSpeed + 2.
    for (int n = 0; n < kInterCount; ++n) {
        const int lineTop = kColumnsTop + kColumnPitch * n;
        const int inter = TQXDbTimeInfos::FieldFirstInter + n;
        const int speed = TQXDbTimeInfos::FieldFirstSpeed + n;
        const auto i = static_cast<size_t>(n);
        LabelInters[i] = AddFieldLabel(this, GBInfos, 8, lineTop, 90, inter);
        EditInters[i] = AddFieldInput<TQXEditTime>(this, GBInfos, 102, lineTop, 100, inter);
        LabelSpeeds[i] = AddFieldLabel(this, GBInfos, 206, lineTop, 110, speed);
        EditSpeeds[i] = AddFieldInput<TQXEditNum>(this, GBInfos, 320, lineTop, 86, speed);
        EditSpeeds[i]->SetDisplayZero(false);
    }
}

void TQXDialogTimeInfosModify::LockTimeFields() {
    // The base lock runs first; the button is not one of the bound fields, so it is disabled here.
    TQXDialogCustomTimeInfosModify::LockTimeFields();
    BtnComputeTime->SetEnabled(false);
}

void TQXDialogTimeInfosModify::BtnComputeTimeClick() {
    SmartPtr<TQXDialogCalculator> calculator(new TQXDialogCalculator(nullptr));
    // A cancelled calculator leaves the time field as it was.
    if (ShowDialogModal(this, calculator.get()) != mrOk)
        return;
    const int start = calculator->EditStartTime->GetValue();
    const int finish = calculator->EditFinishTime->GetValue();
    // An empty answer from CalculatorRunTime also leaves the time field unchanged.
    if (const std::optional<int> time = CalculatorRunTime(start, finish))
        EditTime->SetValue(*time);
}
