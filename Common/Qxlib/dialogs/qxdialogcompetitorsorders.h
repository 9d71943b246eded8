#pragma once
// The sort-order dialog: up to three sort fields of a record table, each
// ascending or descending. Its answer is the sort argument of the table's
// selections: field numbers in row order, negative for descending, rows
// without a field left out.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/dialogs/qxdialog.h"

#include <array>

class TQXDbCompetitors;
class TQXCheckBox;
class TQXComboBox;
class TQXGroupBox;
namespace platform {
class TLabel;
class TPanel;
} // namespace platform

class TQXDialogCompetitorsOrders : public TQXDialog {
public:
    static constexpr int kRowCount = 3;

    // Starts on the table's number field, ascending, in the first row.
    TQXDialogCompetitorsOrders(platform::TComponent* owner, TQXDbCompetitors* table);

    void GetOrders(TQXList2<int>& orders) const;

    platform::TPanel* Panel1;
    TQXGroupBox* GroupBox1;
    std::array<platform::TLabel*, kRowCount> Labels;
    // The sort field of each row (0: none) and its descending box.
    std::array<TQXComboBox*, kRowCount> ComboBoxes;
    std::array<TQXCheckBox*, kRowCount> CBs;

private:
    TQXDbCompetitors* table_;
};
