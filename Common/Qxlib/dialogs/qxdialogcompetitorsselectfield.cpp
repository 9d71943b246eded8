/*
 * Fills field boxes from a record table and builds the field picker around one such box.
 * FillCompetitorFieldBox and AddFieldDialogFrame are also used by the sort-order dialog. The
 * picker's constructor lays out the frame and the box, fills the box, and selects the initial
 * field only after filling, so that the value is matched among the listed fields.
 * PickCompetitorField creates the picker, shows it modally and reads the answer.
 */
#include "Common/Qxlib/dialogs/qxdialogcompetitorsselectfield.h"

#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "platform/gui/extctrls.h"

#include <map>

using namespace platform;

void FillCompetitorFieldBox(TQXComboBox* box, TQXDbCompetitors* table, bool includeNumberField,
                            bool includeJoinedName, bool markRecommended) {
    // Clearing first lets a box be refilled without duplicated items, and value 0 is then taken by
    // "Aucun".
    box->ClearItems();
    box->SetItem(0, GetCommonMessageText(44, u"Aucun"));
    // A std::map keeps its keys sorted, which is what puts the fields in ascending number order.
    std::map<int, WideString> captions;
    table->FieldCaptions(captions, includeNumberField, includeJoinedName);
    // The suffix is built once, outside the loop.
    const WideString mark = u" (" + GetCommonMessageText(349, u"Recommandé") + u")";
    for (const auto& [field, caption] : captions) {
        const bool recommended =
            markRecommended && table->IsUniqueField(field) && field != table->NumberField();
        box->SetItem(field, recommended ? caption + mark : caption);
    }
}

void AddFieldDialogFrame(TQXDialog* dialog, int frameHeight, TPanel*& spacer, TQXGroupBox*& frame) {
    // Both panels align to the top. The frame's top of 8 places it under the 8-pixel spacer, and
    // alTop then stretches both across the dialog's width.
    spacer = new TPanel(dialog);
    spacer->SetParent(dialog);
    spacer->SetBevelOuter(bvNone);
    spacer->SetHeight(8);
    spacer->SetAlign(alTop);
    frame = new TQXGroupBox(dialog);
    frame->SetParent(dialog);
    frame->SetBounds(0, 8, dialog->ClientWidth(), frameHeight);
    frame->SetAlign(alTop);
}

TQXDialogCompetitorsSelectField::TQXDialogCompetitorsSelectField(
    TComponent* owner, TQXDbCompetitors* table, int initialField, bool includeNumberField,
    bool includeJoinedName, bool markRecommended, const WideString& caption)
    : TQXDialog(owner, false, false, 347, 149) {
    SetName("QXDialogCompetitorsSelectField");
    SetCaption(u"");

    AddFieldDialogFrame(this, 81, Panel1, GroupBox1);
    // An empty caption falls back to the default frame title.
    GroupBox1->SetCaption(caption.empty() ? GetCommonMessageText(341, u"Sélection du champ")
                                          : caption);
    ComboBox = new TQXComboBox(this);
    ComboBox->SetParent(GroupBox1);
    ComboBox->SetBounds(40, 32, 270, 21);

    AddOkCancelButtons(this, false, true);

    FillCompetitorFieldBox(ComboBox, table, includeNumberField, includeJoinedName, markRecommended);
    ComboBox->SetValue(initialField);
}

int TQXDialogCompetitorsSelectField::GetField() const { return ComboBox->GetValue(); }

int PickCompetitorField(TQXDbCompetitors* table, int initialField, bool includeNumberField,
                        bool includeJoinedName, bool markRecommended, const WideString& caption,
                        bool* accepted) {
    // The picker has no owner component; it is held by the smart pointer instead.
    SmartPtr<TQXDialogCompetitorsSelectField> picker(
        new TQXDialogCompetitorsSelectField(nullptr, table, initialField, includeNumberField,
                                            includeJoinedName, markRecommended, caption));
    // Only mrOk counts as acceptance; any other modal result is a refusal.
    const bool ok = ShowDialogModal(nullptr, picker.get()) == mrOk;
    if (accepted)
        *accepted = ok;
    // A refusal answers 0, the same as "Aucun", so only accepted tells the two apart.
    return ok ? picker->GetField() : 0;
}
