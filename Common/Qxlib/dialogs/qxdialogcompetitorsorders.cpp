/*
 * Builds the sort-order dialog's three rows and turns them into a sort argument. The constructor
 * fills the first field box from the table and copies its items to the other two, so every row
 * offers the same fields. GetOrders then reads the rows from top to bottom, negating the fields
 * marked descending and dropping the rows left on "Aucun".
 */
#include "Common/Qxlib/dialogs/qxdialogcompetitorsorders.h"

#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsselectfield.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"

#include <string>

using namespace platform;

TQXDialogCompetitorsOrders::TQXDialogCompetitorsOrders(TComponent* owner, TQXDbCompetitors* table)
    : TQXDialog(owner, false, false, 432, 170), table_(table) {
    SetName("QXDialogCompetitorsOrders");
    SetCaption(GetCommonMessageText(361, u"Ordre de tri"));

    AddFieldDialogFrame(this, 105, Panel1, GroupBox1);

    for (int row = 0; row < kRowCount; ++row) {
        // The rows stand 24 pixels apart: row 0 at 20, row 1 at 44, row 2 at 68. The check box
        // sits 3 pixels lower so that it lines up with the combo box.
        const int top = 20 + 24 * row;
        auto* label = new TLabel(this);
        label->SetParent(GroupBox1);
        label->SetLeft(32);
        label->SetTop(top);
        label->SetCaption(DecimalWide(row + 1) + u".");
        Labels[static_cast<size_t>(row)] = label;

        auto* box = new TQXComboBox(this);
        box->SetParent(GroupBox1);
        box->SetBounds(51, top, 270, 21);
        ComboBoxes[static_cast<size_t>(row)] = box;

        auto* descending = new TQXCheckBox(this);
        descending->SetParent(GroupBox1);
        descending->SetBounds(325, top + 3, 97, 16);
        CBs[static_cast<size_t>(row)] = descending;
    }
    // The caption is loaded from the messages once, and rows 2 and 3 copy the first row's text.
    CBs[0]->SetCaption(GetCommonMessageText(364, u"Décroissant"));
    CBs[1]->SetCaption(CBs[0]->Caption());
    CBs[2]->SetCaption(CBs[0]->Caption());

    // The table is asked for its fields only once, with the number field included so that the
    // first row can start on it. The other boxes copy those items.
    FillCompetitorFieldBox(ComboBoxes[0], table_, true, false, false);
    ComboBoxes[1]->CopyItems(ComboBoxes[0]);
    ComboBoxes[2]->CopyItems(ComboBoxes[0]);
    ComboBoxes[0]->SetValue(table_->NumberField());
    // Value 0 is the "Aucun" item added by FillCompetitorFieldBox, so these rows start without a
    // field.
    ComboBoxes[1]->SetValue(0);
    ComboBoxes[2]->SetValue(0);

    AddOkCancelButtons(this, false, true);
}

void TQXDialogCompetitorsOrders::GetOrders(TQXList2<int>& orders) const {
    orders.Clear();
    for (int row = 0; row < kRowCount; ++row) {
        const int field = ComboBoxes[static_cast<size_t>(row)]->GetValue();
        // A field of 0 could not carry a sign, so empty rows are dropped. For example, row 1 on
        // field 3 descending, row 2 empty and row 3 on field 5 give {-3, 5}.
        if (field != 0)
            orders.Add(CBs[static_cast<size_t>(row)]->Checked() ? -field : field);
    }
}
