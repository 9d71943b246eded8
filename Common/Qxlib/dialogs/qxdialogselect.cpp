/*
 * Implements the list picker. SelectFromList builds a TQXDialogSelect, copies the titles and dates
 * into it, puts the cursor on the preselected entry and runs it modally; it returns the chosen
 * entry only on OK. The grid holds no text: its callbacks draw each cell on demand, and RowOrder
 * maps each 1-based data row to an entry number. Re-sorting therefore only rebuilds RowOrder and
 * the row heights. RegisterListPicker installs a static adapter so that PickFromList callers reach
 * SelectFromList.
 */
#include "Common/Qxlib/dialogs/qxdialogselect.h"

#include "Common/Qxlib/controls/qximagelist.h"
#include "Common/Qxlib/controls/qxpictures.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogrules.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "Common/Qxlib/utils/qxliblistpicker.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "platform/gui/extctrls.h"

#include <algorithm>
#include <string>

using namespace platform;

int SelectFromList(const WideString& title, const TQXList2<WideString>* titles,
                   const TQXList2<int>* dates, int preselected) {
    // Built with fitHeight on; SmartPtr deletes the form on every return path.
    SmartPtr<donotuse::TQXDialogSelect> picker(new donotuse::TQXDialogSelect(nullptr, true));
    picker->SetCaption(title);
    picker->SetLists(titles, dates);
    // Called after SetLists, because GoToEntry looks the entry up in the RowOrder that SetLists
    // built.
    picker->GoToEntry(preselected);
    // The Cancel button gives 3 and Esc 2: both are no choice.
    return ShowDialogModal(nullptr, picker.get()) == mrOk ? picker->SelectedEntry() : 0;
}

namespace {

class TQXDialogListPicker : public TQXListPicker {
public:
    int Pick(const WideString& title, const TQXList2<WideString>& titles,
             const TQXList2<int>& dates, int preselected) override {
        return SelectFromList(title, &titles, &dates, preselected);
    }
};

} // namespace

void RegisterListPicker() {
    // Static, so the pointer handed to SetListPicker stays valid for the whole run. A second call
    // registers the same object again.
    static TQXDialogListPicker picker;
    SetListPicker(&picker);
}

namespace donotuse {

namespace {

TPanel* AddPanel(TComponent* owner, TWinControl* parent, TAlign align) {
    auto* panel = new TPanel(owner);
    panel->SetParent(parent);
    panel->SetBevelOuter(bvNone);
    panel->SetAlign(align);
    return panel;
}

} // namespace

TQXDialogSelect::TQXDialogSelect(TComponent* owner, bool fitHeight)
    : TQXDialog(owner, false, fitHeight, 520, 491) {
    SubPanel = AddPanel(this, this, alClient);
    PanelButtons = AddPanel(this, SubPanel, alBottom);
    PanelButtons->SetHeight(54);

    // The five stock pictures are added in this order, so their places in the image list are 0..4.
    QXImageList1 = new TQXImageList(this);
    for (TQXStockPicture p :
         {TQXStockPicture::LightGreen, TQXStockPicture::LightYellow, TQXStockPicture::LightRed,
          TQXStockPicture::Sheet, TQXStockPicture::Clock}) {
        TPngImage picture;
        LoadStockPicture(p, picture);
        QXImageList1->Add(picture);
    }

    Grid = new TQXStringGrid(this);
    Grid->SetParent(SubPanel);
    Grid->SetAlign(alClient);
    Grid->SetColCount(3);
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(1);
    // A placeholder: SetLists sets the real count through FillRows.
    Grid->SetRowCount(100);
    Grid->SetColWidths(0, 39);
    Grid->SetColWidths(1, 364);
    Grid->SetColWidths(2, 96);
    Grid->SetScrollBars(ssVertical);
    Grid->SetOptions(goFixedVertLine | goFixedHorzLine | goHorzLine | goColSizing | goRowSelect |
                     goThumbTracking);
    Grid->SetShowAlwaysCaption(true);
    Grid->SetImageList(QXImageList1);
    Grid->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) { GridKeyDown(key); };
    // The grid reports columns as 1-based logical numbers: 1 the entry number, 2 the title, 3 the
    // date.
    Grid->OnGetCellTitle = [this](TObject*, int col, int, WideString& text, TQXGridColType&) {
        GridGetCellTitle(col, text);
    };
    Grid->OnGetCell = [this](TObject*, int col, int row, WideString& text, TQXGridColType& type) {
        GridGetCell(col, row, text, type);
    };
    Grid->OnDblClickTitle = [this](TObject*, int col) { GridDblClickTitle(col); };
    Grid->OnDblClickCell = [this](TObject*, int, int) { GridDblClickCell(); };

    AddOkCancelButtons(PanelButtons, false, true);
}

void TQXDialogSelect::SetLists(const TQXList2<WideString>* titles, const TQXList2<int>* dates) {
    Titles.Clear();
    Dates.Clear();
    if (titles)
        Titles.Assign(*titles);
    if (dates)
        Dates.Assign(*dates);
    // Dropping to two columns removes logical column 3, the date; the number and title stay.
    if (Dates.Count() == 0)
        Grid->SetColCount(2); // no date column
    // 0 is no column, so the first fill is in list order.
    FillRows(0);
    Grid->AdjustColsToClient(false);
}

void TQXDialogSelect::FillRows(int sortColumn) {
    const int count = Titles.Count();
    RowOrder = PickerRowOrder(count, Dates, sortColumn == 3);
    // One grid row per title plus the fixed title row. Each row is then sized to the number of
    // lines of the title it shows, not of the title at that list position.
    Grid->SetRowCount(count + Grid->FixedRows());
    for (int row = 1; row <= count; ++row)
        Grid->SetRowHeights(Grid->ToAbsRow(row), PickerRowHeight(Titles.Get(RowOrder.Get(row)),
                                                                 Grid->DefaultRowHeight()));
}

void TQXDialogSelect::GoToEntry(int n) {
    const int first = Grid->FixedRows();
    // Searching from position 1, IndexOf gives 0 when n is not in RowOrder (for example 0 or a
    // number past the list), and the cursor then falls on the first data row.
    const int row = RowOrder.IndexOf(n, 1);
    Grid->SetRow(row > 0 ? Grid->ToAbsRow(row) : first);
    // Puts the row about half a page down, never scrolling above the first data row. Example: row
    // 40 with 20 visible rows puts row 30 at the top.
    Grid->SetTopRow(std::max(first, Grid->Row() - Grid->VisibleRowCount() / 2));
}

int TQXDialogSelect::SelectedEntry() const {
    // A cursor on the title row means no entry.
    if (Grid->Row() < Grid->FixedRows())
        return 0;
    return RowOrder.Get(Grid->FromAbsRow(Grid->Row()));
}

void TQXDialogSelect::GridKeyDown(uint16_t& key) {
    if (key == VK_RETURN)
        SetModalResult(mrOk);
}

void TQXDialogSelect::GridGetCellTitle(int col, WideString& text) {
    if (col == 2)
        text = GetCommonMessageText(170, u"Titre");
    else if (col == 3)
        text = GetCommonMessageText(46, u"Date");
}

void TQXDialogSelect::GridGetCell(int col, int row, WideString& text, TQXGridColType& type) {
    // row is the 1-based data row; RowOrder turns it into the entry whose number, title and date
    // it shows.
    const int entry = RowOrder.Get(row);
    TCanvas* canvas = Grid->Canvas();
    switch (col) {
    case 1:
        // The number cell is drawn centred in bold 13-pixel Arial on the tooltip colours.
        type = gctCenter;
        canvas->Brush.Color = clInfoBk;
        canvas->Brush.Style = bsSolid;
        canvas->Font.SetColor(clInfoText);
        canvas->Font.SetName("Arial");
        canvas->Font.SetHeight(-13);
        canvas->Font.SetStyle(fsBold);
        text = DecimalWide(entry);
        break;
    case 2:
        type = gctLinesLeftImageRight;
        text = Titles.Get(entry);
        break;
    case 3:
        type = gctLeft;
        // A date of 0 is passed on to DateDaysToText like any other day number.
        text = DateDaysToText(Dates.Get(entry));
        break;
    default:
        break;
    }
}

// On the date title the newest come first; on any other the list order
// comes back.
void TQXDialogSelect::GridDblClickTitle(int col) {
    FillRows(col);
    // Only the row mapping changed, not any data, so the grid is repainted to show the new order.
    Grid->Invalidate();
}

void TQXDialogSelect::GridDblClickCell() {
    // Acts like OK: the modal result is set first, then the default button's handler runs.
    SetModalResult(mrOk);
    DefaultBtnClick(this);
}

} // namespace donotuse
