/*
 * A dialog that takes a start and a finish time and shows the run time between them. A change in
 * either edit recomputes the result through CalculatorRunTime and shows it in the edits' own
 * pattern. GetTime answers the same value to the caller, with no result read as 0.
 */
#include "Common/Qxlib/dialogs/qxdialogcalculator.h"

#include "Common/Qxlib/controls/qxedittime.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxtimeinfosrules.h"
#include "Common/Qxlib/utils/qxlibtime.h"

using namespace platform;

namespace {

// The pattern of both edits and of the result.
constexpr const char* kCalculatorPattern = "HHMMSSdcm";

// Like AddColonLabel, but at the exact top and 136 wide, ending at 144 just left of the edits at
// 150.
TQXLabel* AddLabel(TComponent* owner, int top, const WideString& caption) {
    auto* label = new TQXLabel(owner);
    label->SetParent(static_cast<TWinControl*>(owner));
    label->SetAutoSize(false);
    label->SetAlignment(taRightJustify);
    label->SetBounds(8, top, 136, 13);
    label->SetCaption(caption + GetLabelSuffix());
    return label;
}

// The caption joins the common text 649 and the numbered text, for example "Heure - Départ".
WideString TimeOfDayCaption(int number, const WideString& defaultText) {
    return GetCommonMessageText(649, u"Heure") + u" - " + GetCommonMessageText(number, defaultText);
}

} // namespace

TQXDialogCalculator::TQXDialogCalculator(TComponent* owner)
    : TQXDialog(owner, false, false, 277, 145) {
    SetName("QXDialogCalculator");
    SetCaption(u"...");

    LabelStartTime = AddLabel(this, 12, TimeOfDayCaption(609, u"Départ"));
    EditStartTime = new TQXEditTime(this);
    EditStartTime->SetParent(this);
    EditStartTime->SetBounds(150, 8, 110, 21);
    LabelFinishTime = AddLabel(this, 38, TimeOfDayCaption(610, u"Arrivée"));
    EditFinishTime = new TQXEditTime(this);
    EditFinishTime->SetParent(this);
    EditFinishTime->SetBounds(150, 34, 110, 21);
    LabelTime = AddLabel(this, 66, GetCommonMessageText(640, u"Temps"));
    LabelInfoTime = new TQXLabelInfo(this);
    LabelInfoTime->SetParent(this);
    LabelInfoTime->SetBounds(150, 60, 110, 25);
    // Both edits share the pattern, start at 0 and recompute on every change.
    for (TQXEditTime* edit : {EditStartTime, EditFinishTime}) {
        edit->SetTimeFormat(kCalculatorPattern);
        edit->SetValue(0);
        edit->OnChange = [this](TObject*) { ComputeTime(); };
    }

    // Ok is not the default button, and Esc cancels.
    AddOkCancelButtons(this, false, true);
}

int TQXDialogCalculator::GetTime() const {
    // value_or(0): when CalculatorRunTime gives no run time, the result is 0.
    return CalculatorRunTime(EditStartTime->GetValue(), EditFinishTime->GetValue()).value_or(0);
}

void TQXDialogCalculator::ComputeTime() {
    // The label is cleared first, so a zero or missing time leaves it blank.
    LabelInfoTime->SetCaption(WideString());
    if (const int time = GetTime())
        LabelInfoTime->SetCaption(AsciiToWide(FormatRaceTime(time, kCalculatorPattern, true)));
}
