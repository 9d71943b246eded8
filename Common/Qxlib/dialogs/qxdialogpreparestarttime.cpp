/*
 * Builds the start-time preparation dialog in code: a type combo, an edit for the first start time
 * and one for the gap, both in HHMMSS format, above OK and Cancel. The combo holds the two
 * built-in types, followed by each start-time type that the event context offers, stored under
 * code n + 1. ComboBoxTypeSelect runs on every selection and once at the end of construction, so
 * the gap edit is disabled for the preselected mass start from the start. GetValues reads the
 * three results after the dialog closes.
 */
#include "Common/Qxlib/dialogs/qxdialogpreparestarttime.h"

#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxedittime.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsselectfield.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "Common/Qxlib/dialogs/qxstartlistrules.h"
#include "Common/Qxlib/utils/qxlibparameters.h"
#include "platform/gui/extctrls.h"

using namespace platform;

namespace {

// The context's start-time types are probed as 1..9. A type n that exists goes into the combo
// under code n + 1: type 1 under 2, type 9 under 10.
constexpr int kContextTypeCount = 9;

constexpr int kLabelWidth = 192;

// Every time edit sits at x 206 and is 90 by 21 pixels; only the top differs between the two.
TQXEditTime* AddTimeEdit(TComponent* owner, TWinControl* parent, int top) {
    auto* edit = AddControl<TQXEditTime>(owner, parent, 206, top, 90, 21);
    edit->SetTimeFormat("HHMMSS");
    return edit;
}

} // namespace

TQXDialogPrepareStartTime::TQXDialogPrepareStartTime(TComponent* owner)
    : TQXDialog(owner, false, false, 451, 177) {
    SetName("QXDialogPrepareStartTime");
    SetCaption(GetCommonMessageText(687, u"Préparer les heures de départ"));

    AddFieldDialogFrame(this, 105, Panel1, GroupBox1);

    LabelType = AddColonLabel(this, GroupBox1, 16, kLabelWidth, GetCommonMessageText(603, u"Type"));
    ComboBoxType = new TQXComboBox(this);
    ComboBoxType->SetParent(GroupBox1);
    ComboBoxType->SetBounds(206, 16, 230, 21);
    LabelFirstTime = AddColonLabel(this, GroupBox1, 44, kLabelWidth,
                                   GetCommonMessageText(688, u"Heure de départ du premier"));
    EditFirstTime = AddTimeEdit(this, GroupBox1, 44);
    LabelGapTime = AddColonLabel(this, GroupBox1, 72, kLabelWidth,
                                 GetCommonMessageText(692, u"Écart entre les départs"));
    EditGapTime = AddTimeEdit(this, GroupBox1, 72);

    ComboBoxType->SetItem(kMassStart, GetCommonMessageText(689, u"Départ en masse"));
    ComboBoxType->SetItem(kIntervalStart, GetCommonMessageText(690, u"Départ échelonné"));
    // Without an event context, only the mass start and the interval start are offered.
    if (TQXParameters* context = GetQXParameters())
        for (int n = 1; n <= kContextTypeCount; ++n)
            if (context->HasStartTimeType(n))
                ComboBoxType->SetItem(n + 1, context->GetStartTimeTypeCaption(n));
    // Mass start is preselected; the call to ComboBoxTypeSelect below then disables the gap to
    // match.
    ComboBoxType->SetValue(kMassStart);
    ComboBoxType->OnSelect = [this](TObject* sender) { ComboBoxTypeSelect(sender); };

    AddOkCancelButtons(this, false, true);
    // Called directly because setting the value in code does not go through OnSelect here, and the
    // gap edit must match the preselected type before the dialog is shown.
    ComboBoxTypeSelect(ComboBoxType);
}

void TQXDialogPrepareStartTime::ComboBoxTypeSelect(TObject*) {
    // The edit is enabled first and then disabled for any code other than the interval start, so
    // each selection sets the state afresh.
    EditGapTime->SetEnabled(true);
    if (ComboBoxType->GetValue() != kIntervalStart)
        EditGapTime->SetEnabled(false);
}

// The values are read as they are; a gap is returned even when its edit was disabled.
void TQXDialogPrepareStartTime::GetValues(int& type, int& firstTime, int& gapTime) const {
    type = ComboBoxType->GetValue();
    firstTime = EditFirstTime->GetValue();
    gapTime = EditGapTime->GetValue();
}
