#include "Common/Qxlib/dialogs/qxdialogpreparestarttime.h"

#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxedittime.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxstartlistrules.h"
#include "Common/Qxlib/utils/qxlibparameters.h"
#include "platform/gui/extctrls.h"

using namespace platform;

namespace {

constexpr int kContextTypeCount = 9;

// A right-aligned label ending at the control's left, and the row's control.
TQXLabel* AddRowLabel(TComponent* owner, TWinControl* parent, int top, const WideString& caption) {
    auto* label = new TQXLabel(owner);
    label->SetParent(parent);
    label->SetAutoSize(false);
    label->SetAlignment(taRightJustify);
    label->SetBounds(8, top + 3, 192, 13);
    label->SetCaption(caption + GetLabelSuffix());
    return label;
}

TQXEditTime* AddTimeEdit(TComponent* owner, TWinControl* parent, int top) {
    auto* edit = new TQXEditTime(owner);
    edit->SetParent(parent);
    edit->SetBounds(206, top, 90, 21);
    edit->SetTimeFormat("HHMMSS");
    return edit;
}

} // namespace

TQXDialogPrepareStartTime::TQXDialogPrepareStartTime(TComponent* owner)
    : TQXDialog(owner, false, false, 451, 177) {
    SetName("QXDialogPrepareStartTime");
    SetCaption(GetCommonMessageText(687, u"Préparer les heures de départ"));

    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetHeight(8);
    Panel1->SetAlign(alTop);
    GroupBox1 = new TQXGroupBox(this);
    GroupBox1->SetParent(this);
    GroupBox1->SetBounds(0, 8, ClientWidth(), 105);
    GroupBox1->SetAlign(alTop);

    LabelType = AddRowLabel(this, GroupBox1, 16, GetCommonMessageText(603, u"Type"));
    ComboBoxType = new TQXComboBox(this);
    ComboBoxType->SetParent(GroupBox1);
    ComboBoxType->SetBounds(206, 16, 230, 21);
    LabelFirstTime =
        AddRowLabel(this, GroupBox1, 44, GetCommonMessageText(688, u"Heure de départ du premier"));
    EditFirstTime = AddTimeEdit(this, GroupBox1, 44);
    LabelGapTime =
        AddRowLabel(this, GroupBox1, 72, GetCommonMessageText(692, u"Écart entre les départs"));
    EditGapTime = AddTimeEdit(this, GroupBox1, 72);

    ComboBoxType->SetItem(kMassStart, GetCommonMessageText(689, u"Départ en masse"));
    ComboBoxType->SetItem(kIntervalStart, GetCommonMessageText(690, u"Départ échelonné"));
    if (TQXParameters* context = GetQXParameters())
        for (int n = 1; n <= kContextTypeCount; ++n)
            if (context->HasStartTimeType(n))
                ComboBoxType->SetItem(n + 1, context->GetStartTimeTypeCaption(n));
    ComboBoxType->SetValue(kMassStart);
    ComboBoxType->OnSelect = [this](TObject* sender) { ComboBoxTypeSelect(sender); };

    AddOkCancelButtons(this, false, true);
    ComboBoxTypeSelect(ComboBoxType);
}

void TQXDialogPrepareStartTime::ComboBoxTypeSelect(TObject*) {
    EditGapTime->SetEnabled(true);
    if (ComboBoxType->GetValue() != kIntervalStart)
        EditGapTime->SetEnabled(false);
}

void TQXDialogPrepareStartTime::GetValues(int& type, int& firstTime, int& gapTime) const {
    type = ComboBoxType->GetValue();
    firstTime = EditFirstTime->GetValue();
    gapTime = EditGapTime->GetValue();
}
