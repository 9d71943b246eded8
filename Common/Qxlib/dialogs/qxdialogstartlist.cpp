/*
 * Implements the start-list editor. The constructor reads the list from the database into two
 * parallel working lists, numbers_ and startTimes_, keeps copies of them as loaded, and builds the
 * search fields, grid, side buttons and options menu. The grid stores nothing: it draws every cell
 * from the working lists through GetCellText and writes inline edits back through GridSaveValue.
 * Every change to the lists ends in UpdateRowCount, which applies the place limit and resizes the
 * grid. FormCloseQuery saves on OK in one transaction. Cancel drops the edits, and any other close
 * with changes is refused.
 */
#include "Common/Qxlib/dialogs/qxdialogstartlist.h"

#include "Common/Qxlib/containers/qxlistunique.h"
#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxgridnum.h"
#include "Common/Qxlib/controls/qxgridtime.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qximagelist.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/controls/qxpictures.h"
#include "Common/Qxlib/controls/qxpopupmenu.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilter.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsorders.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsselectfield.h"
#include "Common/Qxlib/dialogs/qxdialogimportinfo.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "Common/Qxlib/dialogs/qxdialogpreparestarttime.h"
#include "Common/Qxlib/dialogs/qxdialogprogress.h"
#include "Common/Qxlib/dialogs/qxdialogstartlistprepare.h"
#include "Common/Qxlib/dialogs/qxstartlistrules.h"
#include "Common/Qxlib/dialogs/qxtimingdevice.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibparameters.h"
#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils_colors.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "platform/core/clock.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/menus.h"

#include <map>
#include <memory>
#include <string>

using namespace platform;

namespace {

// Logical, 1-based grid columns. The grid is built with three columns, so kColStart is never
// drawn, although its handlers stay in place.
enum TStartListColumn { kColOrder = 1, kColNumber = 2, kColName = 3, kColStart = 4 };

// A caption of a competitor field as a label or a title shows it: its lines
// joined by " / ".
WideString CaptionOf(TQXDbCompetitors* competitors, int field) {
    // A caption that cannot be read gives an empty label or title rather than an error.
    try {
        // Example: a two-line caption "A\r\nB" becomes "A / B".
        return StringReplaceAllWide(competitors->Caption(field), u"\r\n", u" / ");
    } catch (const TQXDbException&) {
        return WideString();
    }
}

TPanel* AddPanel(TComponent* owner, TWinControl* parent, TAlign align, int size) {
    auto* panel = new TPanel(owner);
    panel->SetParent(parent);
    panel->SetBevelOuter(bvNone);
    // A left-docked panel gets the size as its width and any other panel gets it as its height,
    // set before the alignment.
    if (align == alLeft)
        panel->SetWidth(size);
    else
        panel->SetHeight(size);
    panel->SetAlign(align);
    return panel;
}

void AddSeparator(TComponent* owner, TQXPopupMenu* menu) {
    AddMenuItem(owner, menu, u"-", nullptr);
}

// The language text of a start time that does not fit, and of the list that
// could not be read.
WideString StartTimeOutOfRangeText() {
    return GetMessageText("Common", "StartTimeOutOfRange",
                          u"Une heure de départ dépasse les limites possibles : aucune heure n'a "
                          u"été changée.");
}

} // namespace

TQXDialogStartList::TQXDialogStartList(TComponent* owner, TQXDbStartList* startList,
                                       TQXDbCompetitors* competitors, TQXDbParameters* parameters,
                                       TQXTimingDevice* timingDevice)
    : TQXDialog(owner, false, true, 557, 539), startList_(startList), competitors_(competitors),
      parameters_(parameters), timingDevice_(timingDevice) {
    SetName("QXDialogStartList");
    numbers_.SetFixed(false);
    startTimes_.SetFixed(false);

    // The list is read now; an editor that could not read it, or reads a
    // list that another program changed meanwhile, must not write it back.
    startList_->Load();
    // listRead_ is checked twice: when the form is first shown, to warn, and on OK, to refuse to
    // write.
    listRead_ = startList_->IsCurrent();

    numberCaption_ = CaptionOf(competitors_, competitors_->NumberField());
    // Field number FieldCount() + 1, one past the ordinary fields, is used as the name both for
    // this title and for each row's name text.
    nameCaption_ = CaptionOf(competitors_, competitors_->FieldCount() + 1);
    CreateControls();
    CreateMenu();

    // Lines are 1-based, and line i gives place i of both lists, so a number and its start time
    // share an index.
    for (int line = 1; line <= startList_->Count(); ++line) {
        numbers_.Add(startList_->NumberAt(line));
        startTimes_.Add(startList_->StartAt(line));
    }
    // IsChanged compares against these copies, so any later edit counts as a change.
    loadedNumbers_.Assign(numbers_);
    loadedStartTimes_.Assign(startTimes_);

    // The custom items of the event context.
    TQXParameters* context = GetQXParameters();
    for (int n = 1; n <= kCustomItemCount; ++n) {
        // Each slot is found by its command number n at index n - 1, the index CreateMenu stored
        // it at.
        TMenuItem* item = MenuCustom[static_cast<size_t>(n - 1)];
        const bool shown = context && context->HasStartListCommand(n);
        // An item whose command the context does not define is hidden and keeps its empty caption.
        item->SetVisible(shown);
        if (shown)
            item->SetCaption(context->GetStartListCommandCaption(n));
    }
    // Sized only now, once the loaded numbers are in and the default place limit applies.
    UpdateRowCount();

    // The form events are attached last, after every control and list they touch exists.
    OnShow = [this](TObject*) { FormShow(); };
    OnActivate = [this](TObject*) { FormActivate(); };
    OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
}

TQXDialogStartList::~TQXDialogStartList() = default;

void TQXDialogStartList::CreateControls() {
    GroupBox1 = new TQXGroupBox(this);
    GroupBox1->SetParent(this);
    GroupBox1->SetBounds(0, 0, ClientWidth(), 52);
    GroupBox1->SetAlign(alTop);
    GroupBox1->SetCaption(GetCommonMessageText(20, u"Rechercher"));

    LabelSearchNum = new TQXLabel(this);
    LabelSearchNum->SetParent(GroupBox1);
    LabelSearchNum->SetBounds(12, 22, 80, 13);
    LabelSearchNum->SetCaption(numberCaption_ + GetLabelSuffix());
    EditSearchNum = new TQXEditNum(this);
    EditSearchNum->SetParent(GroupBox1);
    EditSearchNum->SetBounds(96, 18, 60, 21);
    // With zero not displayed, the value 0 shows as an empty field.
    EditSearchNum->SetDisplayZero(false);
    EditSearchNum->SetValue(0);
    EditSearchNum->OnEnter = [this](TObject*) { EditSearchNumEnter(); };
    EditSearchNum->OnChange = [this](TObject*) { EditSearchNumChange(); };

    LabelSearchLastName = new TQXLabel(this);
    LabelSearchLastName->SetParent(GroupBox1);
    LabelSearchLastName->SetBounds(176, 22, 120, 13);
    EditSearchName = new TQXEditAlpha(this);
    EditSearchName->SetParent(GroupBox1);
    EditSearchName->SetBounds(300, 18, 200, 21);
    EditSearchName->OnEnter = [this](TObject*) { EditSearchNameEnter(); };
    EditSearchName->OnChange = [this](TObject*) { EditSearchNameChange(); };
    // NameField 0 means there is no name field, so both the name label and the name search are
    // hidden.
    if (competitors_->NameField() != 0) {
        LabelSearchLastName->SetCaption(CaptionOf(competitors_, competitors_->NameField()) +
                                        GetLabelSuffix());
    } else {
        LabelSearchLastName->SetVisible(false);
        EditSearchName->SetVisible(false);
    }

    Panel1 = AddPanel(this, this, alTop, 8);

    PanelOkCancel = AddPanel(this, this, alBottom, 54);
    BtnOptions = new TQXButton(this);
    BtnOptions->SetParent(PanelOkCancel);
    // Placed 44 pixels above the panel's bottom edge and anchored to it, so it keeps that distance
    // from the bottom.
    BtnOptions->SetBounds(8, PanelOkCancel->ClientHeight() - 44, 100, 30);
    BtnOptions->SetAnchors(akLeft | akBottom);
    BtnOptions->SetCaption(GetCommonMessageText(40, u"Options"));
    SetStockPicture(BtnOptions, TQXStockPicture::Sheet);
    BtnOptions->OnClick = [this](TObject*) { BtnOptionsClick(); };
    AddOkCancelButtons(PanelOkCancel, false, true);

    Panel2 = AddPanel(this, this, alLeft, 41);
    // The two side buttons run the same handlers as the menu's Insert and Delete items.
    BtnAdd = AddButton(this, Panel2, 7, 0, 27, 25, u"", TQXStockPicture::ArrowRightBlue);
    BtnAdd->OnClick = [this](TObject*) { OptionInsertClick(); };
    QXButton1 = AddButton(this, Panel2, 7, 27, 27, 25, u"", TQXStockPicture::CancelSmall);
    QXButton1->OnClick = [this](TObject*) { OptionDeleteClick(); };

    QXImageList1 = new TQXImageList(this);
    {
        // The only image, index 0, is the mark that GetCellText appends to a duplicated number as
        // "+BITMAP0".
        TPngImage mark;
        LoadStockPicture(TQXStockPicture::LightRed, mark);
        QXImageList1->Add(mark);
    }

    Grid = new TQXStringGrid(this);
    Grid->SetParent(this);
    Grid->SetAlign(alClient);
    Grid->SetColCount(3);
    Grid->SetFixedCols(0);
    // A placeholder: UpdateRowCount sets the real row count from the list.
    Grid->SetRowCount(2);
    Grid->SetFixedRows(1);
    Grid->SetDefaultRowHeight(18);
    Grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing |
                     goThumbTracking);
    Grid->SetDoubleBuffered(true);
    Grid->SetColWidths(0, 53);
    Grid->SetColWidths(1, 63);
    Grid->SetColWidths(2, 271);
    Grid->SetImageList(QXImageList1);
    Grid->SetColType(kColOrder, gctCenter);
    Grid->SetColType(kColNumber, gctLinesLeftImageRight);
    Grid->SetColType(kColName, gctLeft);
    Grid->OnGetCellTitle = [this](TObject*, int column, int, WideString& text, TQXGridColType&) {
        GridGetCellTitle(column, text);
    };
    Grid->OnGetCell = [this](TObject*, int column, int row, WideString& text,
                             TQXGridColType& type) { GridGetCell(column, row, text, type); };
    Grid->OnDblClickCell = [this](TObject*, int column, int row) { GridDblClickCell(column, row); };
    Grid->OnLoadValue = [this](TObject*, int column, int row) { GridLoadValue(column, row); };
    Grid->OnSaveValue = [this](TObject*, int column, int row) { GridSaveValue(column, row); };
    Grid->OnDblClickTitle = [this](TObject*, int column) { GridDblClickTitle(column); };

    // Inline editors bound to the number and start columns. The grid asks GridLoadValue for their
    // starting value and hands their result to GridSaveValue.
    GridEditNum = new TQXGridNum(this);
    GridEditNum->SetParent(this);
    GridEditNum->SetGrid(Grid);
    GridEditNum->SetColGrid(kColNumber);
    GridEditStartTime = new TQXGridTime(this);
    GridEditStartTime->SetParent(this);
    GridEditStartTime->SetGrid(Grid);
    GridEditStartTime->SetColGrid(kColStart);
    GridEditStartTime->SetTimeFormat("HHMMSS");

    // The cursor starts on the first place, in the order column.
    SetCurrentCell(kColOrder, 1);
}

void TQXDialogStartList::CreateMenu() {
    PopupMenuOptions = new TQXPopupMenu(this);
    const WideString prepare = GetCommonMessageText(682, u"Préparer avec les concurrents");
    OptionPrepareWithCompetitors = AddMenuItem(this, PopupMenuOptions, prepare,
                                               [this] { OptionPrepareWithCompetitorsClick(); });
    OptionPrepareWithCompetitorsRandom =
        AddMenuItem(this, PopupMenuOptions,
                    prepare + u" (" + GetCommonMessageText(363, u"Tirage au sort") + u")",
                    [this] { OptionPrepareWithCompetitorsRandomClick(); });
    AddSeparator(this, PopupMenuOptions);
    // Adds a blank item for command n. Tag carries n to MenuCustomClick, and the item is kept at
    // MenuCustom[n - 1]. Items 1..15 and 20 are made here and 16..19 further down, so an item's
    // place in the menu is not its number.
    auto addCustom = [this](int n) {
        TMenuItem* item = AddMenuItem(this, PopupMenuOptions, WideString(), nullptr);
        item->Tag = n;
        item->OnClick = [this](TObject* sender) { MenuCustomClick(sender); };
        MenuCustom[static_cast<size_t>(n - 1)] = item;
    };
    for (int n = 1; n <= 15; ++n)
        addCustom(n);
    addCustom(20);
    AddSeparator(this, PopupMenuOptions);
    OptionPrepareWithFile = AddMenuItem(this, PopupMenuOptions,
                                        GetCommonMessageText(149, u"Charger à partir d'un fichier"),
                                        [this] { OptionPrepareWithFileClick(); });
    AddSeparator(this, PopupMenuOptions);
    OptionInsert =
        AddMenuItem(this, PopupMenuOptions, GetCommonMessageText(83, u"Insérer une ligne"),
                    [this] { OptionInsertClick(); });
    OptionDelete =
        AddMenuItem(this, PopupMenuOptions, GetCommonMessageText(84, u"Supprimer une ligne"),
                    [this] { OptionDeleteClick(); });
    OptionInsertCompetitors = AddMenuItem(
        this, PopupMenuOptions, GetCommonMessageText(683, u"Insérer un groupe de concurrent"),
        [this] { OptionInsertCompetitorsClick(); });
    OptionClimbCompetitors = AddMenuItem(
        this, PopupMenuOptions, GetCommonMessageText(684, u"Remonter un groupe de concurrents"),
        [this] { OptionClimbCompetitorsClick(); });
    OptionWithdrawCompetitors = AddMenuItem(
        this, PopupMenuOptions, GetCommonMessageText(1683, u"Supprimer un groupe de concurrents"),
        [this] { OptionWithdrawCompetitorsClick(); });
    AddSeparator(this, PopupMenuOptions);
    // The editor shows no start-time column, so it does not offer to set
    // start times.
    OptionPrepareStartTime = AddMenuItem(
        this, PopupMenuOptions, GetCommonMessageText(687, u"Préparer les heures de départ"),
        [this] { OptionPrepareStartTimeClick(); });
    // OptionPrepareWithFileClick reads this visibility to decide whether the import also asks for
    // start times.
    OptionPrepareStartTime->SetVisible(false);
    AddSeparator(this, PopupMenuOptions);
    OptionTransfertTimingDevice = AddMenuItem(
        this, PopupMenuOptions, GetCommonMessageText(698, u"Transférer la liste au chronomètre"),
        [this] { OptionTransfertTimingDeviceClick(); });
    // Shown only for a device that takes start lists; EditHeatStartList passes no device, so it
    // stays hidden there.
    OptionTransfertTimingDevice->SetVisible(timingDevice_ && timingDevice_->CanReceiveStartList());
    AddSeparator(this, PopupMenuOptions);
    for (int n = 16; n <= 19; ++n)
        addCustom(n);
    OptionDeleteList =
        AddMenuItem(this, PopupMenuOptions, GetCommonMessageText(81, u"Effacer la liste"),
                    [this] { OptionDeleteListClick(); });
    // The same menu comes up on a right click in the grid and from the Options button.
    Grid->SetPopupMenu(PopupMenuOptions);
}

// ---------------------------------------------------------------- settings

void TQXDialogStartList::SetGroupSize(int size) {
    // The size passes through StartListGroupSize first. The grid is repainted because the order
    // texts and shading depend on the group size.
    groupSize_ = StartListGroupSize(size);
    Grid->Invalidate();
}

void TQXDialogStartList::SetMaxRowCount(int count) {
    // A new limit can cut places off the list, so the row count is redone at once.
    maxRowCount_ = count;
    UpdateRowCount();
}

void TQXDialogStartList::SetSaveEmptyPlaces(bool on) { saveEmptyPlaces_ = on; }

void TQXDialogStartList::ClearNumbers() {
    // Only the numbers are cleared; startTimes_ keeps its values.
    numbers_.Clear();
    UpdateRowCount();
}

void TQXDialogStartList::AppendNumbers(const TQXList2<int>& numbers) {
    for (int i = 1; i <= numbers.Count(); ++i)
        numbers_.Add(numbers.Get(i));
    UpdateRowCount();
}

void TQXDialogStartList::UpdateRowCount() {
    // The place limit is applied to numbers_ itself first, so this call can shorten the list. The
    // grid's row count then follows from what remains, and the grid is repainted only when that
    // count changes.
    ApplyPlaceLimit(numbers_, maxRowCount_);
    const int rows = StartListGridRowCount(numbers_.Count(), maxRowCount_);
    if (Grid->RowCount() != rows) {
        Grid->SetRowCount(rows);
        Grid->Invalidate();
    }
}

bool TQXDialogStartList::IsChanged() const {
    // Whole lists are compared with their loaded copies, so an edit undone by hand counts as no
    // change.
    return numbers_ != loadedNumbers_ || startTimes_ != loadedStartTimes_;
}

// Both are logical positions, 1-based like the working lists.
int TQXDialogStartList::CurrentRow() const { return Grid->FromAbsRow(Grid->Row()); }

int TQXDialogStartList::CurrentColumn() const { return Grid->FromAbsCol(Grid->Col()); }

void TQXDialogStartList::SetCurrentCell(int column, int row) {
    Grid->SetCol(Grid->ToAbsCol(column));
    Grid->SetRow(Grid->ToAbsRow(row));
}

// ---------------------------------------------------------------- form

void TQXDialogStartList::FormShow() {
    // Reported once, on the first showing; later showings stay silent.
    if (!listRead_ && !unreadReported_) {
        unreadReported_ = true;
        ReportUnreadList();
    }
}

// The columns are refitted on every activation, so they follow any change in the client width.
void TQXDialogStartList::FormActivate() { Grid->AdjustColsToClient(false); }

void TQXDialogStartList::ReportUnreadList() {
    MsgError(GetMessageText("Common", "StartListNotRead",
                            u"La liste de départ n'a pas pu être lue dans la base de donnée : "
                            u"aucune modification de cette liste ne sera enregistrée."));
}

void TQXDialogStartList::FormCloseQuery(bool& canClose) {
    canClose = true;
    const bool changed = IsChanged();
    // On OK: with no change the box closes without writing. An unread list or a number on two
    // places keeps the box open after saying why. Otherwise it closes only when Save succeeds.
    if (ModalResult() == mrOk) {
        if (!changed)
            return;
        if (!listRead_) {
            ReportUnreadList();
            canClose = false;
            return;
        }
        const TQXList2<int> duplicated = DuplicatedNumbers(numbers_);
        if (duplicated.Count() > 0) {
            MsgWarning(GetMessageText("Common", "StartListDuplicates",
                                      u"Ces numéros figurent plusieurs fois dans la liste") +
                       GetLabelSuffix() + u" " + NumbersText(duplicated));
            canClose = false;
            return;
        }
        canClose = Save();
        return;
    }
    if (ModalResult() == 3) // the Cancel button drops the edits
        return;
    // Any other close with changes, such as Esc or the window's close button, is refused after
    // WarnParametersChanged.
    if (changed) {
        WarnParametersChanged();
        canClose = false;
    }
}

bool TQXDialogStartList::Save() {
    // The guard wraps the whole rewrite. On failure it is rolled back explicitly before the error
    // is shown.
    TQXDbTransactionGuard guard;
    WideString failure;
    try {
        guard.Begin(startList_);
        // The list is rewritten whole: every line is deleted, then each line that
        // StartListLinesToSave keeps is added back. A failure half-way therefore relies on the
        // rollback.
        startList_->DeleteAll();
        for (const TQXStartLine& line :
             StartListLinesToSave(numbers_, startTimes_, saveEmptyPlaces_))
            startList_->Add(line.number, line.start);
        guard.Commit();
        return true;
    } catch (const TQXDbException& e) {
        failure = e.Message();
    } catch (...) {
        // Errors other than database errors also end in the rollback and the error box.
        failure = u"Internal error";
    }
    // The transaction ends before the box shows: the timing program must
    // not wait on the operator.
    try {
        // A failing rollback is swallowed, so the save error still reaches the operator.
        guard.Rollback();
    } catch (...) {
    }
    ShowSaveError(failure);
    return false;
}

// ---------------------------------------------------------------- grid

void TQXDialogStartList::GridGetCellTitle(int column, WideString& text) {
    switch (column) {
    case kColOrder:
        text = GetCommonMessageText(681, u"Ordre");
        break;
    case kColNumber:
        text = numberCaption_;
        break;
    case kColName:
        text = nameCaption_;
        break;
    case kColStart:
        text = GetCommonMessageText(686, u"Heure de départ");
        break;
    default:
        break;
    }
}

void TQXDialogStartList::GridGetCell(int column, int row, WideString& text, TQXGridColType&) {
    text = GetCellText(column, row);
}

void TQXDialogStartList::PaintGroupColors(int row) {
    TCanvas* canvas = Grid->Canvas();
    // A cell already brushed in the selection colour keeps it; every other cell gets the group
    // colours.
    if (canvas->Brush.Color == clActiveCaption)
        return;
    canvas->Brush.Color = clInfoBk;
    canvas->Font.SetColor(clInfoText);
    // Rows that IsStartListShadedRow picks for the group size get a darker mix, so successive
    // groups stand apart.
    if (IsStartListShadedRow(row, groupSize_))
        canvas->Brush.Color = MixColors(clInfoBk, MixColors(clBtnShadow, clBtnFace));
}

// Extra text added after every cell's text; here it is always empty.
WideString TQXDialogStartList::GetCellSuffix(int, int) { return WideString(); }

WideString TQXDialogStartList::GetCellText(int column, int row) {
    WideString text;
    // A number of 0 marks an empty place, whose number and name cells stay blank.
    const int number = numbers_.Get(row);
    switch (column) {
    case kColOrder:
        PaintGroupColors(row);
        text = StartListOrderText(row, groupSize_);
        break;
    case kColNumber:
        if (number != 0) {
            text = DecimalWide(number);
            // A number whose first and last positions differ appears more than once, and each of
            // its places gets image 0 after the number.
            if (numbers_.IndexOf(number, 1) != numbers_.LastIndexOf(number))
                text += u"+BITMAP0"; // the duplicate mark
        }
        break;
    case kColName:
        PaintGroupColors(row);
        if (number == 0)
            break;
        try {
            // Key 0 means no competitor has that number, so the name cell stays empty.
            const int key = competitors_->QueryFindByNumber(number);
            if (key == 0)
                break;
            text = competitors_->QueryFieldText(key, competitors_->FieldCount() + 1);
            // infoField_, chosen by double-clicking the name title, is shown after the name in
            // parentheses when it has text.
            if (infoField_ != 0) {
                const WideString info = competitors_->QueryFieldDisplayText(key, infoField_);
                if (!info.empty())
                    text += u" (" + info + u" )";
            }
        } catch (const TQXDbException&) {
            // The cell shows what was read; drawing goes on.
        }
        break;
    case kColStart:
        // A start time of 0 means none and is left blank.
        if (startTimes_.Get(row) != 0)
            text = AnsiToWide(FormatRaceTime(startTimes_.Get(row), "HHMMSS", true));
        break;
    default:
        // Unknown columns return at once, without the suffix.
        return text;
    }
    return text + GetCellSuffix(column, row);
}

void TQXDialogStartList::GridDblClickCell(int column, int) {
    // A double click opens the inline editor of the number or start column; other columns are not
    // edited here.
    if (column == kColNumber)
        GridEditNum->Active();
    else if (column == kColStart)
        GridEditStartTime->Active();
}

void TQXDialogStartList::GridLoadValue(int column, int row) {
    if (column == kColNumber)
        GridEditNum->SetValue(numbers_.Get(row));
    else if (column == kColStart)
        GridEditStartTime->SetValue(startTimes_.Get(row));
}

void TQXDialogStartList::GridSaveValue(int column, int row) {
    if (column == kColNumber) {
        // The row count is redone after each number edit, so the grid follows the list's new
        // length and the place limit.
        SetPlaceNumber(numbers_, row, GridEditNum->GetValue());
        UpdateRowCount();
    } else if (column == kColStart) {
        // A start time changes in place and changes no row count.
        startTimes_.Set(row, GridEditStartTime->GetValue());
    }
}

void TQXDialogStartList::GridDblClickTitle(int column) {
    if (column != kColName)
        return;
    // Only the name title opens the field picker, starting on the current info field. OK makes the
    // picked field the text shown after each name.
    SmartPtr<TQXDialogCompetitorsSelectField> picker(new TQXDialogCompetitorsSelectField(
        nullptr, competitors_, infoField_, false, false, false, WideString()));
    picker->SetCaption(GetCommonMessageText(60, u"Information"));
    if (ShowDialogModal(this, picker.get()) != mrOk)
        return;
    infoField_ = picker->GetField();
    UpdateRowCount();
    Grid->Invalidate();
}

// ---------------------------------------------------------------- searches

void TQXDialogStartList::GoToNumber(int number) {
    // Searching from place 1, IndexOf gives 0 for a number that is not in the list. The cursor
    // then stays where it is, and otherwise moves to the number's first place.
    const int place = numbers_.IndexOf(number, 1);
    if (place != 0)
        SetCurrentCell(kColOrder, place);
}

void TQXDialogStartList::EditSearchNumEnter() {
    // The handler is taken out while the field is cleared, so clearing it on entry runs no search;
    // it is put back afterwards.
    TNotifyEvent change = std::move(EditSearchNum->OnChange);
    EditSearchNum->OnChange = nullptr;
    EditSearchNum->SetValue(0);
    EditSearchNum->OnChange = std::move(change);
}

void TQXDialogStartList::EditSearchNumChange() { GoToNumber(EditSearchNum->GetValue()); }

void TQXDialogStartList::EditSearchNameEnter() {
    TNotifyEvent change = std::move(EditSearchName->OnChange);
    EditSearchName->OnChange = nullptr;
    EditSearchName->SetText(WideString());
    EditSearchName->OnChange = std::move(change);
}

void TQXDialogStartList::EditSearchNameChange() {
    // The first competitor whose name matches is looked up, and its number text is parsed (0 when
    // it is not a number) and searched in the list.
    const int key =
        competitors_->FindLike(competitors_->NameField(), EditSearchName->Text(), nullptr);
    int number = 0;
    if (key != 0)
        number = StrToIntDef(
            std::u16string_view(competitors_->FieldText(key, competitors_->NumberField())), 0);
    GoToNumber(number);
}

// ---------------------------------------------------------------- options

void TQXDialogStartList::BtnOptionsClick() {
    // The bottom-left corner of the button in screen coordinates, so the menu drops down under the
    // button.
    const TPoint corner = BtnOptions->ClientToScreen(TPoint{0, BtnOptions->Height()});
    PopupMenuOptions->Popup(corner.x, corner.y);
}

void TQXDialogStartList::OpenPreparation(const WideString& caption, const TQXList2<int>& candidates,
                                         const TQXList2<int>* ranks) {
    // The preparation dialog gets this editor along with the candidates. Its modal result is not
    // read, and the row count is redone whatever it did.
    SmartPtr<TQXDialogStartListPrepare> prepare(
        new TQXDialogStartListPrepare(nullptr, this, competitors_, candidates));
    if (ranks)
        prepare->SetRanks(CandidateRanks(candidates, *ranks));
    // The "&" accelerator marks of the menu caption are removed for the window title.
    prepare->SetCaption(RemoveTextWide(caption, u"&"));
    ShowDialogModal(this, prepare.get());
    UpdateRowCount();
}

void TQXDialogStartList::OptionPrepareWithCompetitorsClick() {
    SmartPtr<TQXDialogCompetitorsOrders> orders(
        new TQXDialogCompetitorsOrders(nullptr, competitors_));
    if (ShowDialogModal(this, orders.get()) != mrOk)
        return;
    TQXList2<int> sort, numbers;
    orders->GetOrders(sort);
    try {
        // Numbers come in the chosen sort order. A database error leaves what was collected so
        // far.
        competitors_->QuerySelectNumbers(numbers, sort, nullptr);
    } catch (const TQXDbException&) {
        // The preparation opens on what was collected.
    }
    OpenPreparation(OptionPrepareWithCompetitors->Caption(), numbers, nullptr);
}

void TQXDialogStartList::OptionPrepareWithCompetitorsRandomClick() {
    TQXList2<int> numbers, drawn;
    try {
        competitors_->QuerySelectNumbers(numbers, TQXList2<int>(), nullptr);
    } catch (const TQXDbException&) {
        // The draw is made over what was collected.
    }
    // The random order is drawn over every number collected, with no sort.
    DrawStartOrder(numbers, drawn);
    OpenPreparation(OptionPrepareWithCompetitorsRandom->Caption(), drawn, nullptr);
}

void TQXDialogStartList::OptionPrepareWithFileClick() {
    SmartPtr<TQXDialogImportInfo> import(new TQXDialogImportInfo(nullptr, parameters_));
    import->SetCaption(RemoveTextWide(OptionPrepareWithFile->Caption(), u"&"));
    import->SetKeyPrefix("START");
    import->RegisterField(1, CaptionOf(competitors_, competitors_->NumberField()));
    // CreateMenu hides that item, so in this editor the import asks for the number field only.
    if (OptionPrepareStartTime->Visible()) {
        const WideString startTime = GetCommonMessageText(686, u"Heure de départ");
        import->RegisterField(2, startTime);
        import->ShowTimeFormat(startTime + u" - " + GetCommonMessageText(160, u"Format"),
                               "HH:MM:SS");
    }
    import->LoadSettings();
    // The modal result is not read: the field values are taken whatever way the import closed.
    ShowDialogModal(this, import.get());

    TQXList2<WideString> numberTexts, timeTexts;
    import->GetFieldValues(1, numberTexts);
    import->GetFieldValues(2, timeTexts);
    TQXList2<int> fileNumbers, fileStarts;
    // Both text lists are turned into numbers and start times using the import's time format.
    ReadStartListTexts(numberTexts, timeTexts, import->GetTimeFormat(), fileNumbers, fileStarts);
    // The preparation opens only when the file gave at least one number.
    if (fileNumbers.Count() > 0)
        OpenPreparation(OptionPrepareWithFile->Caption(), fileNumbers, nullptr);
    // Start times from the file are applied only when any time text was read.
    if (timeTexts.Count() > 0)
        ApplyFileStartTimes(numbers_, startTimes_, fileNumbers, fileStarts);
    UpdateRowCount();
}

void TQXDialogStartList::OptionInsertClick() {
    // Insert and delete act on the column of the current cell: the number column shifts numbers
    // only and the start column shifts start times only, so the two lists move against each other.
    // Any other column changes nothing.
    if (CurrentColumn() == kColNumber)
        numbers_.Insert(CurrentRow(), 0);
    else if (CurrentColumn() == kColStart)
        startTimes_.Insert(CurrentRow(), 0);
    UpdateRowCount();
}

void TQXDialogStartList::OptionDeleteClick() {
    if (CurrentColumn() == kColNumber)
        numbers_.Delete(CurrentRow());
    else if (CurrentColumn() == kColStart)
        startTimes_.Delete(CurrentRow());
    UpdateRowCount();
}

bool TQXDialogStartList::SelectGroup(TQXList2<int>& group) {
    // The filter is created by the competitors database. Without a filter dialog, or when it is
    // not confirmed with OK, no group is chosen.
    SmartPtr<TQXCompetitorsFilter> filter(competitors_->NewFilter());
    std::unique_ptr<TQXDialogCompetitorsFilter> editor(
        competitors_->CreateFilterDialog(filter.get(), false));
    if (!editor || ShowDialogModal(this, editor.get()) != mrOk)
        return false;
    try {
        // A database error counts as no group, so the list is left unchanged.
        competitors_->QuerySelectNumbers(group, TQXList2<int>(), filter.get());
    } catch (const TQXDbException&) {
        return false;
    }
    return true;
}

void TQXDialogStartList::OptionInsertCompetitorsClick() {
    TQXList2<int> group;
    // The group goes in at the current row only when one was chosen; the row count is redone
    // either way.
    if (SelectGroup(group))
        InsertGroupAt(numbers_, CurrentRow(), group);
    UpdateRowCount();
}

void TQXDialogStartList::OptionClimbCompetitorsClick() {
    TQXList2<int> group;
    // The chosen group is moved up from the current row, as ClimbGroupFrom decides.
    if (SelectGroup(group))
        ClimbGroupFrom(numbers_, CurrentRow(), group);
    UpdateRowCount();
}

void TQXDialogStartList::OptionWithdrawCompetitorsClick() {
    TQXList2<int> group;
    // Every place of the chosen group's numbers is taken out of the list.
    if (SelectGroup(group))
        WithdrawGroup(numbers_, group);
    UpdateRowCount();
}

void TQXDialogStartList::OptionPrepareStartTimeClick() {
    SmartPtr<TQXDialogPrepareStartTime> dialog(new TQXDialogPrepareStartTime(nullptr));
    if (ShowDialogModal(this, dialog.get()) != mrOk)
        return;
    int type = 0, first = 0, gap = 0;
    dialog->GetValues(type, first, gap);

    // Worked on copies: a start time that does not fit leaves the list as
    // it was, its trailing empty places included.
    TQXList2<int> numbers, startTimes;
    numbers.SetFixed(false);
    startTimes.SetFixed(false);
    numbers.Assign(numbers_);
    startTimes.Assign(startTimes_);
    // Empty places at the end are cut from both copies before any time is set.
    CutTrailingEmptyPlaces(numbers, startTimes);
    bool fits = true;
    if (type == kMassStart || type == kIntervalStart) {
        // A mass or interval start sets times from the current row on, over the trimmed count of
        // places, with the gap used only as the interval.
        fits = SetStartTimes(type, first, gap, CurrentRow(), numbers.Count(), startTimes);
    } else {
        TQXParameters* context = GetQXParameters();
        // With a type the context no longer offers, the trimmed copies are assigned back and
        // nothing else changes.
        if (!context || !context->HasStartTimeType(type - 1)) {
            numbers_.Assign(numbers);
            startTimes_.Assign(startTimes);
            return;
        }
        std::map<int, int64_t> offsets;
        // The context fills the offsets for its type n from the competitors and the start list;
        // SetStartTimesByOffsets then combines them with the first time.
        context->FillStartTimes(type - 1, competitors_, startList_, offsets);
        fits = SetStartTimesByOffsets(first, offsets, numbers, startTimes);
    }
    if (!fits) {
        MsgWarning(StartTimeOutOfRangeText());
        return;
    }
    numbers_.Assign(numbers);
    startTimes_.Assign(startTimes);
    UpdateRowCount();
}

void TQXDialogStartList::OptionTransfertTimingDeviceClick() {
    if (!timingDevice_)
        return;
    // The device is connected first when needed.
    if (!timingDevice_->IsConnected())
        timingDevice_->Connect();
    TQXListUnique<int> numbers;
    TQXList2<int> startTimes;
    // BuildTransferLists gives the numbers as a unique list, with their start times alongside.
    BuildTransferLists(numbers_, startTimes_, numbers, startTimes);
    // Start times are sent only when the list has one and the operator agrees; otherwise the
    // cleared list sends the numbers alone.
    if (!HasStartTime(startTimes) ||
        !MsgQuestion(GetMessageText("CommonTimingDevice", "CP705_03",
                                    u"Transférer avec les heures de départ ?")))
        startTimes.Clear();

    // The box is tied to this editor, which takes no input while it is shown, and its percentage
    // label is hidden.
    SmartPtr<TQXDialogProgress> progress(new TQXDialogProgress(this, false, false));
    progress->LabelPerCent->SetVisible(false);
    progress->SetMax(kTransferProgressMax);
    progress->Show();
    progress->SetPosition(0);
    timingDevice_->SendStartList(numbers, startTimes);
    // Position 1 marks the list as sent; the loop below fills the rest over a fixed time.
    progress->SetPosition(1);
    // The device's own time to take the list, shown as a short progress.
    const uint64_t sent = TickCount64();
    int position = 1;
    for (;;) {
        // The loop ends once kTransferProgressMs have passed since the send, measured on the
        // 64-bit tick count.
        const uint64_t elapsed = TickCount64() - sent;
        if (elapsed >= kTransferProgressMs)
            break;
        // The bar follows the time left and is updated only when TransferProgressPosition gives a
        // new step.
        const int next =
            TransferProgressPosition(kTransferProgressMs - static_cast<int64_t>(elapsed));
        if (next != position) {
            position = next;
            progress->SetPosition(position);
        }
        Application()->ProcessMessages();
        // A 1-ms pause between polls, after the message queue has been processed.
        Pause(1);
    }
    progress->Close();
}

void TQXDialogStartList::OptionDeleteListClick() {
    // Nothing is cleared unless the operator confirms; both working lists then go empty.
    if (!MsgQuestionWarning(GetCommonMessageText(86, u"Ok pour effacer la liste ?")))
        return;
    numbers_.Clear();
    startTimes_.Clear();
    UpdateRowCount();
}

void TQXDialogStartList::MenuCustomClick(TObject* sender) {
    RunCustomItem(dynamic_cast<TMenuItem*>(sender));
}

void TQXDialogStartList::RunCustomItem(TMenuItem* item) {
    TQXParameters* context = GetQXParameters();
    // A sender that is not a menu item, a Tag of 0 or no event context does nothing.
    if (!item || item->Tag == 0 || !context)
        return;
    const int n = static_cast<int>(item->Tag);
    // The command works on copies. The working lists change only when the command succeeds and
    // asks for no preparation.
    TQXList2<int> numbers(numbers_), extra, startTimes(startTimes_);
    if (!context->HasStartListCommand(n))
        return;
    bool openPreparation = false;
    if (!context->RunStartListCommand(n, competitors_, numbers, extra, startTimes, openPreparation))
        return;
    if (openPreparation) {
        // With a preparation, the command's numbers and ranks from extra go to the preparation
        // dialog, and its start times are not used.
        OpenPreparation(item->Caption(), numbers, &extra);
        return;
    }
    numbers_.Assign(numbers);
    startTimes_.Assign(startTimes);
    UpdateRowCount();
}

int EditHeatStartList(TQXDbStartList* startList, TQXDbCompetitors* competitors, int groupSize,
                      int placeLimit) {
    // A missing list or competitors database gives 0 without opening anything.
    if (!startList || !competitors)
        return 0;
    // Without parameters or a timing device, the import gets no parameters and the transfer item
    // stays hidden.
    SmartPtr<TQXDialogStartList> editor(
        new TQXDialogStartList(nullptr, startList, competitors, nullptr, nullptr));
    editor->SetGroupSize(groupSize);
    editor->SetMaxRowCount(placeLimit);
    // Heat lists are saved with their empty places.
    editor->SetSaveEmptyPlaces(true);
    editor->SetCaption(GetCommonMessageText(680, u"Liste de départ"));
    // The editor's modal result is returned as it is, mrOk after a save that succeeded.
    return ShowDialogModal(nullptr, editor.get());
}
