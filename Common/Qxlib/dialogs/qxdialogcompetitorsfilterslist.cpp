/*
 * Lists the filters of a record table in a grid showing each filter's number, title and count out
 * of numbers_. The operator can create, edit, delete and reorder filters, build filters from one
 * field, clear the list, load it from a ".flts" file or one of three backups, and save it to a
 * ".flts" file. filters_ is the caller's list, but the dialog deletes the filter objects it
 * removes. counts_ runs parallel to it by position, so every delete, exchange or reload must
 * change both. The filter texts are recorded at opening: an Ok close rotates the backups only when
 * the list differs from that record, and any other close reloads the newest backup.
 */
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilterslist.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxpictures.h"
#include "Common/Qxlib/controls/qxpopupmenu.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilter.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsselectfield.h"
#include "Common/Qxlib/dialogs/qxdialogopensave.h"
#include "Common/Qxlib/dialogs/qxfilterrules.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "platform/gui/actnlist.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

using namespace platform;

namespace {

// The texts of the filters' current forms.
TQXList2<WideString> FilterTexts(const TQXFilterList& filters) {
    // Lists are numbered from 1, so the texts keep the filters' positions.
    TQXList2<WideString> texts;
    for (int i = 1; i <= filters.Count(); ++i)
        texts.Add(filters.Get(i)->SaveToText());
    return texts;
}

} // namespace

WideString CompetitorsFiltersListFileFilter() {
    return GetCommonMessageText(110, u"Fichier liste de filtres") + u" (*.flts)|*.flts";
}

TQXDialogCompetitorsFiltersList::TQXDialogCompetitorsFiltersList(TComponent* owner,
                                                                 TQXDbCompetitors* table,
                                                                 TQXList2<int> numbers,
                                                                 bool countByKey,
                                                                 TQXFilterList* filters)
    : TQXDialogParameters(owner, 0, false, false), table_(table), filters_(filters),
      numbers_(std::move(numbers)), countByKey_(countByKey) {
    SetName("QXDialogCompetitorsFiltersList");
    SetClientWidth(477);
    SetClientHeight(319);
    SetCaption(GetCommonMessageText(386, u"Liste des filtres"));

    // The grid has three columns: number, title and the count out of numbers_.
    Grid = new TQXStringGrid(this);
    Grid->SetParent(this);
    Grid->SetBounds(120, 5, 353, 268);
    Grid->SetColCount(3);
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(0);
    Grid->SetDefaultRowHeight(18);
    Grid->SetColWidths(0, 32);
    Grid->SetColWidths(1, 234);
    Grid->SetColWidths(2, 66);
    Grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect |
                     goColSizing);
    Grid->OnGetCell = [this](TObject*, int col, int row, WideString& text, TQXGridColType& type) {
        GridGetCell(col, row, text, type);
    };
    Grid->OnDblClickCell = [this](TObject*, int, int) { GridDblClickCell(); };

    CreateActions();
    BtnNew = AddControl<TQXButton>(this, this, 4, 5, 109, 30);
    BtnNew->SetAction(ActionNew);
    BtnModify = AddControl<TQXButton>(this, this, 4, 37, 109, 30);
    BtnModify->SetAction(ActionModify);
    BtnDelete = AddControl<TQXButton>(this, this, 4, 69, 109, 30);
    BtnDelete->SetAction(ActionDelete);
    BtnOptions = AddControl<TQXButton>(this, this, 4, 121, 109, 30);
    BtnOptions->SetCaption(GetCommonMessageText(40, u"Options"));
    BtnOptions->OnClick = [this](TObject*) { BtnOptionsClick(); };
    QXButton2 = AddControl<TQXButton>(this, this, 86, 177, 27, 25);
    QXButton3 = AddControl<TQXButton>(this, this, 86, 203, 27, 25);
    // The up and down buttons show only a picture, so the action's caption moves into the hint.
    for (auto [button, action, picture] :
         {std::tuple{QXButton2, ActionUp, TQXStockPicture::ArrowUpBlue},
          std::tuple{QXButton3, ActionDown, TQXStockPicture::ArrowDownBlue}}) {
        button->SetAction(action);
        button->SetCaption(u"");
        button->SetHint(action->Hint());
        button->SetShowHint(true);
        SetStockPicture(button, picture);
    }
    BtnLoadFilters = AddControl<TQXButton>(this, this, 13, 282, 108, 30);
    BtnLoadFilters->SetCaption(GetCommonMessageText(4, u"Charger"));
    BtnLoadFilters->OnClick = [this](TObject*) { BtnLoadFiltersClick(); };
    BtnSaveFilters = AddControl<TQXButton>(this, this, 125, 282, 108, 30);
    BtnSaveFilters->SetAction(ActionSave);

    // The counts grow with the list; a loaded list is counted as it loads.
    counts_.SetFixed(false);
    TQXDbParameters* parameters = table_->ParametersTable();
    // An empty list from the caller is filled from the newest backup, which also counts each
    // filter. A list the caller passes in only needs counting.
    if (filters_->Count() == 0)
        LoadFromParameters(parameters, FilterBackupPrefix(1));
    else
        for (int i = 1; i <= filters_->Count(); ++i)
            CountFilter(i);
    // The texts are recorded after any backup load, so a list reopened from the backup and left
    // unchanged does not rotate the backups on Ok.
    for (int i = 1; i <= filters_->Count(); ++i)
        textsAtOpening_.Add(filters_->Get(i)->SaveToText());
    RefreshGrid();

    AddOkButton(this, false, true);

    // The backups as they are now; one without a date and time is hidden.
    for (int n = 1; n <= kBackupCount; ++n) {
        WideString stamp;
        // Without a parameters table every stamp stays empty, which hides all the backup actions.
        if (parameters)
            stamp = parameters->ReadLinesRetry(FilterBackupPrefix(n) + "_DATETIME");
        TAction* action = ActionLoadSvg[static_cast<size_t>(n - 1)];
        action->SetVisible(!stamp.empty());
        action->SetCaption(GetCommonMessageText(386, u"Liste des filtres") + GetLabelSuffix() +
                           u" " + stamp);
    }
    CreateMenus();
    Grid->SetPopupMenu(PopupMenuGrid);

    OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
}

void TQXDialogCompetitorsFiltersList::CreateActions() {
    ActionList = new TActionList(this);
    // Each action runs the std::function it is given on Execute.
    auto add = [this](const WideString& caption, std::function<void()> execute) {
        auto* action = new TAction(this);
        action->SetActionList(ActionList);
        action->SetCaption(caption);
        action->OnExecute = [execute = std::move(execute)](TObject*) { execute(); };
        return action;
    };
    ActionNew = add(GetCommonMessageText(6, u"Nouveau") + u" (F1)", [this] { ActionNewExecute(); });
    ActionNew->SetShortCut(ShortCut(VK_F1, TShiftState()));
    ActionModify =
        add(GetCommonMessageText(7, u"Modifier") + u" (F2)", [this] { ActionModifyExecute(); });
    // This is the key code after F1, which is F2 as the caption says.
    ActionModify->SetShortCut(ShortCut(VK_F1 + 1, TShiftState()));
    ActionDelete = add(GetCommonMessageText(11, u"Supprimer"), [this] { ActionDeleteExecute(); });
    ActionUp = add(GetCommonMessageText(87, u"Remonter la ligne"), [this] { ActionUpExecute(); });
    ActionUp->SetHint(ActionUp->Caption());
    ActionDown =
        add(GetCommonMessageText(88, u"Descendre la ligne"), [this] { ActionDownExecute(); });
    ActionDown->SetHint(ActionDown->Caption());
    ActionCreateList = add(GetCommonMessageText(352, u"Créer la liste suivant un champ concurrent"),
                           [this] { ActionCreateListExecute(); });
    ActionDeleteList =
        add(GetCommonMessageText(81, u"Effacer la liste"), [this] { ActionDeleteListExecute(); });
    // The file filter's description with its pattern, without the part that
    // only the file dialogs read.
    const WideString fileFilter = CompetitorsFiltersListFileFilter();
    // The caption is the text before '|', that is, the description with "(*.flts)".
    ActionLoad = add(fileFilter.substr(0, fileFilter.find(u'|')), [this] { ActionLoadExecute(); });
    ActionSave = add(GetCommonMessageText(5, u"Enregistrer"), [this] { ActionSaveExecute(); });
    // The backup actions get their captions and visibility later in the constructor, once each
    // backup's stamp has been read. n is captured by value, so each action loads its own backup.
    for (int n = 1; n <= kBackupCount; ++n)
        ActionLoadSvg[static_cast<size_t>(n - 1)] =
            add(WideString(), [this, n] { ActionLoadSvgExecute(n); });
}

void TQXDialogCompetitorsFiltersList::CreateMenus() {
    PopupMenuGrid = new TQXPopupMenu(this);
    for (TAction* action :
         {ActionNew, ActionModify, ActionDelete, static_cast<TAction*>(nullptr), ActionUp,
          ActionDown, static_cast<TAction*>(nullptr), ActionCreateList, ActionDeleteList})
        AddMenuItem(this, PopupMenuGrid, action);
    PopupMenuOptions = new TQXPopupMenu(this);
    for (TAction* action : {ActionUp, ActionDown, static_cast<TAction*>(nullptr), ActionCreateList,
                            static_cast<TAction*>(nullptr), ActionDeleteList})
        AddMenuItem(this, PopupMenuOptions, action);
    PopupMenuLoad = new TQXPopupMenu(this);
    for (TAction* action : {ActionLoad, static_cast<TAction*>(nullptr), ActionLoadSvg[0],
                            ActionLoadSvg[1], ActionLoadSvg[2]})
        AddMenuItem(this, PopupMenuLoad, action);
}

// Grid rows count from 0 and filters from 1. Rows below the last filter give 0: with 3 filters,
// grid row 5 gives position 6, which becomes 0.
int TQXDialogCompetitorsFiltersList::CurrentPosition() const {
    const int position = Grid->Row() + 1;
    return position >= 1 && position <= filters_->Count() ? position : 0;
}

// The filter objects are deleted here, not only removed from the list. counts_ is cleared with
// them so the two stay the same length.
void TQXDialogCompetitorsFiltersList::DeleteFilters() {
    for (int i = filters_->Count(); i >= 1; --i)
        delete filters_->Get(i);
    filters_->Clear();
    counts_.Clear();
}

void TQXDialogCompetitorsFiltersList::RefreshGrid() {
    // The grid keeps at least 20 rows and always one empty row after the last filter: 25 filters
    // give 26 rows. Invalidate redraws the cells through GridGetCell.
    Grid->SetRowCount(std::max(20, filters_->Count() + 1));
    Grid->Invalidate();
}

// Selects by key or by number, as countByKey_ says, with no starting list. It then stores how many
// of the selected values are in numbers_ at the filter's position.
void TQXDialogCompetitorsFiltersList::CountFilter(int position) {
    if (position < 1 || position > filters_->Count())
        return;
    TQXList2<int> selected;
    if (countByKey_)
        table_->Select(selected, TQXList2<int>(), filters_->Get(position));
    else
        table_->SelectNumbers(selected, TQXList2<int>(), filters_->Get(position));
    counts_.Set(position, CountAmongSelected(numbers_, selected));
}

void TQXDialogCompetitorsFiltersList::LoadFromParameters(TQXDbParameters* parameters,
                                                         const AnsiString& prefix) {
    // The list is cleared even when there is no parameters table, so a missing table leaves an
    // empty list.
    DeleteFilters();
    if (!parameters)
        return;
    TQXList2<WideString> texts;
    ReadFilterListTexts(*parameters, prefix, texts);
    for (int i = 1; i <= texts.Count(); ++i) {
        TQXCompetitorsFilter* filter = table_->NewFilter();
        filter->LoadFromText(texts.Get(i));
        filters_->Add(filter);
        CountFilter(i);
    }
}

// The callback's row serves directly as the filter position. Columns 1 to 3 give the number, the
// title and a centred count such as "12/40", where 40 is the size of numbers_. Rows with no filter
// are left as they are.
void TQXDialogCompetitorsFiltersList::GridGetCell(int col, int row, WideString& text,
                                                  TQXGridColType& type) {
    TQXCompetitorsFilter* filter = filters_->Get(row);
    if (!filter)
        return;
    switch (col) {
    case 1:
        text = DecimalWide(row);
        break;
    case 2:
        text = filter->GetName();
        break;
    case 3:
        type = gctCenter;
        text = DecimalWide(counts_.Get(row)) + u"/" + DecimalWide(numbers_.Count());
        break;
    default:
        break;
    }
}

void TQXDialogCompetitorsFiltersList::GridDblClickCell() { ActionModifyExecute(); }

void TQXDialogCompetitorsFiltersList::ActionNewExecute() {
    // The filter joins the list only on Ok. If the table gives no editor, or the editor is
    // cancelled, the filter is deleted.
    TQXCompetitorsFilter* filter = table_->NewFilter();
    SmartPtr<TQXDialogCompetitorsFilter> editor(table_->CreateFilterDialog(filter, true));
    if (editor && ShowDialogModal(this, editor.get()) == mrOk) {
        filters_->Add(filter);
        CountFilter(filters_->Count());
        RefreshGrid();
    } else {
        delete filter;
    }
}

void TQXDialogCompetitorsFiltersList::ActionModifyExecute() {
    const int position = CurrentPosition();
    if (position == 0)
        return;
    // The editor rewrites the filter in place only on Ok. Recounting after every showing is
    // harmless when nothing changed.
    SmartPtr<TQXDialogCompetitorsFilter> editor(
        table_->CreateFilterDialog(filters_->Get(position), true));
    if (editor)
        ShowDialogModal(this, editor.get());
    CountFilter(position);
    RefreshGrid();
}

void TQXDialogCompetitorsFiltersList::ActionDeleteExecute() {
    const int position = CurrentPosition();
    if (position == 0)
        return;
    // The object is deleted first, then both lists drop the same position so counts stay aligned
    // with filters.
    delete filters_->Get(position);
    filters_->Delete(position);
    counts_.Delete(position);
    RefreshGrid();
}

void TQXDialogCompetitorsFiltersList::ActionUpExecute() {
    const int position = CurrentPosition();
    // Positions 0 (no filter) and 1 (first) cannot move up. The grid row follows the moved filter.
    if (position < 2)
        return;
    filters_->Exchange(position, position - 1);
    counts_.Exchange(position, position - 1);
    Grid->SetRow(Grid->Row() - 1);
    RefreshGrid();
}

void TQXDialogCompetitorsFiltersList::ActionDownExecute() {
    const int position = CurrentPosition();
    // Position 0 and the last filter cannot move down.
    if (position == 0 || position == filters_->Count())
        return;
    filters_->Exchange(position, position + 1);
    counts_.Exchange(position, position + 1);
    Grid->SetRow(Grid->Row() + 1);
    RefreshGrid();
}

void TQXDialogCompetitorsFiltersList::ActionDeleteListExecute() {
    if (!MsgQuestionWarning(GetCommonMessageText(86, u"Ok pour effacer la liste ?")))
        return;
    DeleteFilters();
    RefreshGrid();
    Grid->SetRow(0);
}

void TQXDialogCompetitorsFiltersList::ActionCreateListExecute() {
    SmartPtr<TQXDialogCompetitorsSelectField> picker(
        new TQXDialogCompetitorsSelectField(nullptr, table_, 0, true, false, false, WideString()));
    picker->SetCaption(ActionCreateList->Caption());
    if (ShowDialogModal(this, picker.get()) != mrOk || picker->GetField() == 0)
        return;
    // This selects the last existing filter's row before the append: with 4 filters, 0-based row
    // 3.
    Grid->SetRow(std::max(0, filters_->Count() - 1));
    // Only the appended filters need counting. For example, 4 filters plus 3 new ones count
    // positions 5 to 7.
    const int first = filters_->Count() + 1;
    AppendFiltersOfField(*table_, picker->GetField(), *filters_);
    for (int i = first; i <= filters_->Count(); ++i)
        CountFilter(i);
    RefreshGrid();
}

void TQXDialogCompetitorsFiltersList::ActionLoadExecute() {
    TQXDialogOpenSave* files = GetOpenSaveDialog();
    if (!files->OpenFile(CompetitorsFiltersListFileFilter()))
        return;
    // The file is read through a parameters object over its section, then replaces the whole list.
    TQXIniFile ini(files->GetFileName());
    TQXDbParameters parameters(false, "TPARAMETERS", WideToAnsi(kFilterListFileSection));
    parameters.SetIniFile(&ini);
    LoadFromParameters(&parameters, kFilterListFilePrefix);
    RefreshGrid();
}

void TQXDialogCompetitorsFiltersList::ActionSaveExecute() {
    TQXDialogOpenSave* files = GetOpenSaveDialog();
    if (!files->SaveFile(CompetitorsFiltersListFileFilter(), true, u"flts"))
        return;
    const WideString path = files->GetFileName();
    // The texts are taken once, so the write and the later comparison use the same values.
    const TQXList2<WideString> texts = FilterTexts(*filters_);
    {
        TQXIniFile ini(path);
        TQXDbParameters parameters(false, "TPARAMETERS", WideToAnsi(kFilterListFileSection));
        parameters.SetIniFile(&ini);
        try {
            // A thrown error skips Commit, and the guard ends the transaction.
            TQXDbTransactionGuard guard;
            guard.Begin(&parameters);
            WriteFilterListTexts(parameters, kFilterListFilePrefix, texts);
            guard.Commit();
        } catch (const TQXDbException&) {
            // told by the reading below
        }
    }
    // The file is written whole or not at all and says nothing of a failure:
    // what it holds now tells.
    if (!FileExistsWide(path)) {
        ReportFileNotSaved(path);
        return;
    }
    TQXIniFile written(path);
    TQXDbParameters check(true, "TPARAMETERS", WideToAnsi(kFilterListFileSection));
    check.SetIniFile(&written);
    TQXList2<WideString> read;
    if (!ReadFilterListTexts(check, kFilterListFilePrefix, read) || read != texts)
        ReportFileNotSaved(path);
}

// Replaces the list with backup n, 1 being the newest.
void TQXDialogCompetitorsFiltersList::ActionLoadSvgExecute(int n) {
    LoadFromParameters(table_->ParametersTable(), FilterBackupPrefix(n));
    RefreshGrid();
}

void TQXDialogCompetitorsFiltersList::BtnOptionsClick() {
    // The menu opens at the button's lower-left corner, in screen coordinates.
    const TPoint corner = BtnOptions->ClientToScreen(TPoint{0, BtnOptions->Height()});
    PopupMenuOptions->Popup(corner.x, corner.y);
}

void TQXDialogCompetitorsFiltersList::BtnLoadFiltersClick() {
    const TPoint corner = BtnLoadFilters->ClientToScreen(TPoint{0, BtnLoadFilters->Height()});
    PopupMenuLoad->Popup(corner.x, corner.y);
}

// Closing is never refused.
void TQXDialogCompetitorsFiltersList::FormCloseQuery(bool& canClose) {
    canClose = true;
    TQXDbParameters* parameters = table_->ParametersTable();
    if (ModalResult() != mrOk) {
        // The close box: the list becomes the newest backup again.
        LoadFromParameters(parameters, FilterBackupPrefix(1));
        return;
    }
    // An empty or unchanged list leaves the backups as they are.
    if (!parameters || filters_->Count() == 0 || !FilterListChanged(textsAtOpening_, *filters_))
        return;
    try {
        // A failure to rotate is shown, but the dialog still closes.
        RotateFilterBackups(*parameters, FilterTexts(*filters_), FilterBackupStamp());
    } catch (const TQXDbException& e) {
        ShowSaveError(e.Message());
    }
}
