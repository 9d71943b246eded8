/*
 * Implements the translation editor. The constructor builds the form in code, loads the reference
 * list of messages into Sections and Idents (one entry per grid row, numbered from 1), opens the
 * destination and the "fr.qxlg" source, and fills the source choices. Each file's TMESSAGE table
 * is read once into a map keyed by (section, name), and TextsByRow then spreads it into per-row
 * lists (SourceTexts, Translations), so the grid's paint, edit and search callbacks read only
 * those lists. Grid edits change Translations in memory only. SaveDestination writes every row
 * back in one transaction; it is called on Apply, before another destination is opened, and from
 * the destructor.
 */
#include "Common/Qxlib/dialogs/qxdialogmessagestranslation.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxgridalpha.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/controls/qxpictures.h"
#include "Common/Qxlib/controls/qxpopupmenu.h"
#include "Common/Qxlib/controls/qxstringgrid.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "Common/Qxlib/dialogs/qxdialogopensave.h"
#include "Common/Qxlib/dialogs/qxtranslationrules.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_colors.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "platform/gui/actnlist.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"

#include <stdexcept>
#include <string>

using namespace platform;

namespace {

// The language files the source list offers, by a key of this editor's own.
struct TLanguageFile {
    // The value the source combo box stores for this file; ChangeSourceFile maps it back to the
    // name.
    int Key;
    const char16_t* Name;
};
// Key 0 is listed even when its file is missing, and the combo box starts on that key.
constexpr TLanguageFile kLanguageFiles[] = {
    {0, u"fr.qxlg"},   {1, u"en.qxlg"},    {10, u"fra.qxlg"},  {11, u"gbr.qxlg"},
    {20, u"de.qxlg"},  {21, u"at.qxlg"},   {30, u"it.qxlg"},   {40, u"esp.qxlg"},
    {50, u"cat.qxlg"}, {55, u"pt.qxlg"},   {60, u"ru.qxlg"},   {70, u"pol.qxlg"},
    {80, u"si.qxlg"},  {110, u"cn.qxlg"},  {120, u"cze.qxlg"}, {130, u"nl.qxlg"},
    {140, u"no.qxlg"}, {150, u"nor.qxlg"}, {160, u"is.qxlg"},  {999, u"user.qxlg"},
};

// Colours of the marks that GridGetCell draws in the translation column.
constexpr TColor kRed = RGBColor(255, 0, 0);
constexpr TColor kYellow = RGBColor(255, 255, 0);

// A label whose text ends at x = right.
TLabel* AddRightLabel(TComponent* owner, TWinControl* parent, int right, int top) {
    auto* label = new TLabel(owner);
    label->SetParent(parent);
    label->SetAutoSize(false);
    label->SetAlignment(taRightJustify);
    // The box runs from x = 8 to x = right, so right-justified text ends at right. For example,
    // right = 337 gives a width of 329, which leaves seven pixels before the edits at x = 344.
    label->SetBounds(8, top, right - 8, 13);
    label->Font()->SetColor(clBlack);
    label->SetTransparent(true);
    return label;
}

TQXEditAlpha* AddEdit(TComponent* owner, TWinControl* parent, int top) {
    // The edit spans x = 344 to 717, which leaves room for BtnOpen at x = 724. The right anchor
    // stretches it with the form.
    auto* edit = AddControl<TQXEditAlpha>(owner, parent, 344, top, 373, 21);
    edit->SetAnchors(akLeft | akTop | akRight);
    return edit;
}

TQXGridAlpha* AddCellEditor(TComponent* owner, TWinControl* parent, TQXStringGrid* grid,
                            int column) {
    auto* editor = new TQXGridAlpha(owner);
    editor->SetParent(parent);
    editor->SetGrid(grid);
    editor->SetColGrid(column);
    return editor;
}

AnsiString TextCondition(const AnsiString& section, const AnsiString& name) {
    // Both values are widened and quoted with QuoteSqlWide before they are put between the single
    // quotes of the clause.
    return " WHERE C_SECTION='" + QuoteSqlWide(AnsiToWide(section)) + "' AND C_NAME='" +
           QuoteSqlWide(AnsiToWide(name)) + "'";
}

} // namespace

TQXDialogMessagesTranslation::TQXDialogMessagesTranslation(TComponent* owner, TApplyEvent onApply)
    : TForm(owner), OnApply(std::move(onApply)), GroupColor1(MakeColor(215, 223, 223)),
      GroupColor2(MakeColor(196, 211, 211)) {
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    SetClientWidth(775);
    SetClientHeight(542);

    BtnApply = AddButton(this, this, 9, 9, 119, 42, u"Apply", TQXStockPicture::ArrowLeftGrey);
    BtnApply->SetHint(u"Note: It is often necessary to reinitialize (close and then reopen) "
                      u"certain windows for them to work properly.");
    BtnApply->SetShowHint(true);
    BtnApply->OnClick = [this](TObject*) { BtnApplyClick(); };

    // Captions are set at the end of the constructor, once GetLabelSuffix can add the language's
    // colon.
    Label1 = AddRightLabel(this, this, 337, 11);
    QXEditAlpha1 = AddEdit(this, this, 8);
    // Shows the destination's path but cannot be edited or focused. DestinationShown takes a
    // non-empty text here to mean that a destination is open.
    QXEditAlpha1->SetEnabled(false);
    QXEditAlpha1->SetTabStop(false);
    BtnOpen = AddButton(this, this, 724, 7, 38, 24, u"...");
    BtnOpen->SetAnchors(akTop | akRight);
    // Stays hidden until ActionLoad (Ctrl+Alt+E) shows it.
    BtnOpen->SetVisible(false);
    BtnOpen->OnClick = [this](TObject*) { BtnOpenClick(); };
    Label2 = AddRightLabel(this, this, 337, 35);
    QXEditAlpha2 = AddEdit(this, this, 32);

    Grid = new TQXStringGrid(this);
    Grid->SetParent(this);
    Grid->SetBounds(8, 62, 751, 443);
    Grid->SetAnchors(akLeft | akTop | akRight | akBottom);
    // Column callbacks number the four columns from 1: section, ident, source text, translation.
    Grid->SetColCount(4);
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(1);
    Grid->SetDefaultRowHeight(17);
    for (int col = 0; const int width : {98, 109, 277, 252})
        Grid->SetColWidths(col++, width);
    Grid->SetFixedColor(MakeColor(170, 187, 187));
    Grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect |
                     goColSizing | goThumbTracking);
    Grid->SetShowAlwaysCaption(true);
    Grid->Font()->SetName("Microsoft Sans Serif");
    Grid->Font()->SetHeight(-11);
    Grid->OnGetCellTitle = [this](TObject*, int col, int, WideString& text, TQXGridColType&) {
        GridGetCellTitle(col, text);
    };
    Grid->OnGetCell = [this](TObject*, int col, int row, WideString& text, TQXGridColType&) {
        GridGetCell(col, row, text);
    };
    Grid->OnDblClickCell = [this](TObject*, int col, int) { GridDblClickCell(col); };
    Grid->OnLoadValue = [this](TObject*, int col, int row) { GridLoadValue(col, row); };
    Grid->OnSaveValue = [this](TObject*, int col, int row) { GridSaveValue(col, row); };
    // The cell editors belong to grid columns 3 (source) and 4 (translation). GridDblClickCell and
    // GridLoadValue pick between them by these numbers.
    GridAlpha2 = AddCellEditor(this, this, Grid, 3);
    GridAlpha1 = AddCellEditor(this, this, Grid, 4);

    CBOriginalMessage = new TQXComboBox(this);
    CBOriginalMessage->SetParent(this);
    // The position is only temporary: AttachControl later places the box in the header cell of
    // column 3.
    CBOriginalMessage->SetBounds(0, 0, 77, 21);
    PanelDestMessage = new TPanel(this);
    PanelDestMessage->SetParent(this);
    PanelDestMessage->SetBounds(0, 0, 107, 21);
    PanelDestMessage->SetBevelOuter(bvNone);
    PanelDestMessage->SetColor(clBtnShadow);
    LabelNumber = new TQXLabelInfo(this);
    LabelNumber->SetParent(PanelDestMessage);
    LabelNumber->SetBounds(0, 0, 80, 21);
    LabelNumber->SetLight(true);
    LabelNumber->SetCaption(u"    999 / 999");
    // Opens PopupMenuDestFile below itself; see BtnDestFileClick.
    BtnDestFile =
        AddButton(this, PanelDestMessage, 80, 0, 28, 21, u"", TQXStockPicture::ArrowDownBlue);
    BtnDestFile->SetTabStop(false);
    BtnDestFile->OnClick = [this](TObject*) { BtnDestFileClick(); };

    PopupMenuDestFile = new TQXPopupMenu(this);
    DestFileOption1 = new TMenuItem(this);
    DestFileOption1->SetCaption(u"Load EMPTY messages from a file");
    DestFileOption1->OnClick = [this](TObject*) { DestFileOption1Click(); };
    auto* separator = new TMenuItem(this);
    separator->SetCaption(u"-");
    DestFileOption2 = new TMenuItem(this);
    DestFileOption2->SetCaption(u"Delete ALL messages");
    DestFileOption2->OnClick = [this](TObject*) { DestFileOption2Click(); };
    for (TMenuItem* item : {DestFileOption1, separator, DestFileOption2})
        PopupMenuDestFile->Items()->Add(item);

    ActionList = new TActionList(this);
    ActionSearchNext = new TAction(this);
    ActionSearchNext->SetActionList(ActionList);
    // VK_F1 + 2 is the F3 key, which matches the search label's hint.
    ActionSearchNext->SetShortCut(ShortCut(VK_F1 + 2, TShiftState()));
    ActionSearchNext->OnExecute = [this](TObject*) {
        // Searching starts one column past the current cell. Search turns a column past the
        // translation into the start of the next row, so pressing F3 repeatedly walks forward
        // through the matches.
        Search(QXEditAlpha2->Text(), Grid->Col() + 1, Grid->Row());
    };
    ActionLoad = new TAction(this);
    ActionLoad->SetActionList(ActionList);
    ActionLoad->SetShortCut(ShortCut('E', TShiftState(ssCtrl) | TShiftState(ssAlt)));
    ActionLoad->OnExecute = [this](TObject*) { BtnOpen->SetVisible(true); };

    // Sections and Idents must be filled before any file is opened, because TextsByRow,
    // UpdateCounter and the row count all depend on them.
    if (!TQXMessage::Instance()->ListReferenceNames(Sections, Idents))
        throw std::runtime_error("MessagesTranslation error");
    // No destination is open yet, so the SaveDestination call inside this one writes nothing. The
    // call also runs OnApply.
    OpenDestinationFile(CurrentDirectory() + u"user.qxlg");
    std::map<int, WideString> files;
    ListLanguageFiles(files);
    for (const auto& [key, name] : files)
        CBOriginalMessage->SetItem(key, name);
    CBOriginalMessage->SetValue(0);
    // The first source is opened by its path directly. The combo box's change handler is attached
    // only afterwards, so these set-up steps never run it.
    OpenSourceFile(CurrentDirectory() + u"fr.qxlg");
    CBOriginalMessage->OnChange = [this](TObject*) { ChangeSourceFile(); };
    QXEditAlpha2->OnChange = [this](TObject*) { Search(QXEditAlpha2->Text(), 2, 1); };

    // One flag per row. GridGetCell uses it to choose between GroupColor1 and GroupColor2 for the
    // row's background.
    GroupFlags = SectionGroupFlags(Sections);
    // One extra row for the fixed header row.
    Grid->SetRowCount(Sections.Count() + 1);
    Grid->SetRowHeights(0, 21);
    Grid->AttachControl(CBOriginalMessage, 3, 0, gcaRight);
    Grid->AttachControl(PanelDestMessage, 4, 0, gcaRight);
    Grid->SetDoubleBuffered(true);
    LabelNumber->Font()->SetHeight(-11);

    Label1->SetCaption(u"Destination file" + GetLabelSuffix());
    Label2->SetCaption(u"Search for a message (F3=next)" + GetLabelSuffix());
}

TQXDialogMessagesTranslation::~TQXDialogMessagesTranslation() {
    // Writes pending translations while DestinationDb is still held; the databases are released
    // only after that.
    SaveDestination();
    SourceDb = SmartPtr<TQXDb>();
    DestinationDb = SmartPtr<TQXDb>();
}

TQXDialogMessagesTranslation::TTexts TQXDialogMessagesTranslation::ReadAllTexts(TQXDb* db) {
    TTexts texts;
    // A missing or closed database gives an empty map, so every row's text is empty.
    if (!db || !db->IsOpen())
        return texts;
    TQXDbQuery query;
    query.SetDb(db);
    try {
        query.Execute("SELECT C_SECTION, C_NAME, C_VALUE FROM TMESSAGE");
    } catch (const TQXDbException&) {
        return texts;
    }
    // Query rows and cells are numbered from 1. When a (section, name) pair appears twice, the
    // later row's value wins.
    for (int row = 1; row <= query.RowCount(); ++row)
        texts[{WideToAnsi(query.CellWide(row, 1)), WideToAnsi(query.CellWide(row, 2))}] =
            query.CellWide(row, 3);
    return texts;
}

void TQXDialogMessagesTranslation::TextsByRow(const TTexts& texts,
                                              TQXList2<WideString>& rows) const {
    rows.Clear();
    // Gives exactly one entry per reference row, empty when the file lacks that message. Messages
    // in the file that are not in the reference list are not shown.
    for (int row = 1; row <= Sections.Count(); ++row) {
        const auto it = texts.find({Sections.Get(row), Idents.Get(row)});
        rows.Add(it != texts.end() ? it->second : WideString());
    }
}

void TQXDialogMessagesTranslation::OpenSourceFile(const WideString& path) {
    SourceDb = SmartPtr<TQXDb>(new TQXDb(TQXDb::KindSqlite));
    // The last argument is false, so a missing file is not created. The open result is not
    // checked; ReadAllTexts returns nothing for a database that is not open.
    SourceDb->Open(path, WideString(), WideString(), false);
    // The map is kept as well as the row list, so ReadSourceText can look up any pair, including
    // ones outside the reference list.
    sourceTexts_ = ReadAllTexts(SourceDb.get());
    TextsByRow(sourceTexts_, SourceTexts);
}

void TQXDialogMessagesTranslation::OpenDestinationFile(const WideString& path) {
    // Edits go into the old destination before it is replaced. An empty path stops here, after
    // saving, and keeps the current destination.
    SaveDestination();
    if (path.empty())
        return;
    DestinationDb = SmartPtr<TQXDb>(new TQXDb(TQXDb::KindSqlite));
    // The last argument is true, so a missing file is created. CreateMessageTable then prepares
    // the TMESSAGE table in it.
    bool open = DestinationDb->Open(path, WideString(), WideString(), true);
    if (open) {
        try {
            CreateMessageTable(*DestinationDb);
        } catch (const TQXDbException&) {
            open = false;
        }
    }
    // On any failure the destination is dropped. Translations become all empty, the path edit is
    // cleared, and the translation column turns grey and cannot be edited.
    if (!open)
        DestinationDb = SmartPtr<TQXDb>();
    TextsByRow(ReadAllTexts(DestinationDb.get()), Translations);
    QXEditAlpha1->SetText(open ? path : WideString());
    UpdateCounter();
    if (OnApply)
        OnApply();
}

void TQXDialogMessagesTranslation::SaveDestination() {
    if (!DestinationDb || !DestinationDb->IsOpen())
        return;
    TQXDbTransactionGuard guard;
    try {
        guard.BeginDb(DestinationDb.get());
        for (int row = 1; row <= Sections.Count(); ++row) {
            // Each row is deleted and then inserted again, so the table ends with exactly one
            // entry per reference message, empty translations included. Entries for messages
            // outside the reference list are left alone.
            const AnsiString condition = TextCondition(Sections.Get(row), Idents.Get(row));
            DestinationDb->Exec("DELETE FROM TMESSAGE" + condition);
            DestinationDb->Exec("INSERT INTO TMESSAGE VALUES('" +
                                QuoteSqlWide(AnsiToWide(Sections.Get(row))) + "','" +
                                QuoteSqlWide(AnsiToWide(Idents.Get(row))) + "','" +
                                QuoteSqlWide(Translations.Get(row)) + "')");
        }
        guard.Commit();
    } catch (const TQXDbException& e) {
        // The guard undoes every row written so far, so the file keeps its previous contents and
        // the error is shown to the operator.
        guard.Rollback();
        MsgError(e.Message());
    }
}

WideString TQXDialogMessagesTranslation::ReadSourceText(const AnsiString& section,
                                                        const AnsiString& name) const {
    const auto it = sourceTexts_.find({section, name});
    return it != sourceTexts_.end() ? it->second : WideString();
}

WideString TQXDialogMessagesTranslation::ReadDestinationText(const AnsiString& section,
                                                             const AnsiString& name) {
    if (!DestinationDb || !DestinationDb->IsOpen())
        return WideString();
    try {
        // Reads the file, not Translations, so edits made in the grid appear here only after
        // SaveDestination. A missing entry or a database error gives an empty text.
        return DestinationDb->QueryWideValue("SELECT C_VALUE FROM TMESSAGE" +
                                             TextCondition(section, name));
    } catch (const TQXDbException&) {
        return WideString();
    }
}

void TQXDialogMessagesTranslation::ListLanguageFiles(std::map<int, WideString>& files) {
    files.clear();
    for (const TLanguageFile& file : kLanguageFiles)
        if (file.Key == 0 || FileExistsWide(FindFileUpwards(file.Name, 1)))
            files[file.Key] = file.Name;
}

void TQXDialogMessagesTranslation::UpdateCounter() {
    int translated = 0;
    for (int row = 1; row <= Translations.Count(); ++row)
        translated += !Translations.Get(row).empty();
    const int rows = Sections.Count();
    LabelNumber->SetLightColor(TranslationCounterColor(rows - translated));
    LabelNumber->SetCaption(u"    " + DecimalWide(translated) + u" / " + DecimalWide(rows));
}

void TQXDialogMessagesTranslation::Search(const WideString& text, int column, int row) {
    if (text.empty())
        return;
    const WideString wanted = LowerCaseWide(text);
    // Here columns are counted from 0, as Grid->Col() gives them: 2 is the source text and 3 is
    // the translation. A column past 3 moves to column 2 of the next row. For example, F3 on the
    // translation column calls Search(text, 4, row), and the scan starts at the source text of row
    // + 1.
    if (column < 2)
        column = 2;
    if (column > 3) {
        column = 2;
        ++row;
    }
    // Only the starting row begins at the given column; later rows begin at column 2. The scan
    // stops at the last row without wrapping to the top, and a text found nowhere leaves the
    // current cell as it is.
    for (int r = std::max(row, 1); r <= Sections.Count(); ++r) {
        for (int c = r == row ? column : 2; c <= 3; ++c) {
            const WideString cell = c == 2 ? SourceTexts.Get(r) : Translations.Get(r);
            // Both sides are lower-cased, so case is ignored.
            if (LowerCaseWide(cell).find(wanted) != WideString::npos) {
                Grid->SetCol(c);
                Grid->SetRow(Grid->ToAbsRow(r));
                return;
            }
        }
    }
}

bool TQXDialogMessagesTranslation::DestinationShown() const {
    return !QXEditAlpha1->Text().empty();
}

void TQXDialogMessagesTranslation::GridGetCellTitle(int col, WideString& text) {
    static const char16_t* const titles[] = {u"Section", u"Ident", u"Original message",
                                             u"Translated message"};
    Grid->Canvas()->Font.SetColor(clBlack);
    // Any other column keeps the text the grid passed in.
    if (col >= 1 && col <= 4)
        text = titles[col - 1];
}

void TQXDialogMessagesTranslation::GridGetCell(int col, int row, WideString& text) {
    if (row < 1 || row > Sections.Count())
        return;
    TCanvas* canvas = Grid->Canvas();
    const TColor group = GroupFlags.Get(row) ? GroupColor2 : GroupColor1;
    // The grid has already filled the brush with clActiveCaption when the cell is selected. In
    // that case the source column keeps the selection colours instead of the group colour.
    const bool selected = canvas->Brush.Color == clActiveCaption;
    switch (col) {
    case 1:
        canvas->Brush.Color = group;
        canvas->Font.SetColor(clBlack);
        canvas->Font.SetStyle(fsBold);
        // The section name is shown only on the first row of a run of equal sections, so each
        // group carries its name once.
        if (row == 1 || Sections.Get(row) != Sections.Get(row - 1))
            text = AnsiToWide(Sections.Get(row));
        break;
    case 2:
        canvas->Brush.Color = group;
        canvas->Font.SetColor(clBlack);
        text = AnsiToWide(Idents.Get(row));
        break;
    case 3:
        if (!selected) {
            canvas->Brush.Color = group;
            canvas->Font.SetColor(clBlack);
        }
        text = SourceTexts.Get(row);
        break;
    case 4: {
        // With no destination open, the column is painted button-face and shows no text.
        if (!DestinationShown()) {
            canvas->Brush.Color = clBtnFace;
            break;
        }
        const WideString translation = Translations.Get(row);
        const TQXTranslationMark mark = TranslationMark(SourceTexts.Get(row), translation);
        if (!translation.empty())
            text = translation;
        // A yellow mark is always drawn. A red mark is drawn on an empty translation, or on a
        // filled one that is not selected.
        if (mark == TQXTranslationMark::Yellow)
            Grid->DrawSquare(kYellow, 8);
        else if (mark == TQXTranslationMark::Red && (translation.empty() || !selected))
            Grid->DrawSquare(kRed, 8);
        break;
    }
    default:
        break;
    }
}

void TQXDialogMessagesTranslation::GridDblClickCell(int col) {
    if (col == 3)
        GridAlpha2->Active();
    else if (col == 4 && DestinationShown())
        GridAlpha1->Active();
}

void TQXDialogMessagesTranslation::GridLoadValue(int col, int row) {
    if (col == 3)
        GridAlpha2->SetText(SourceTexts.Get(row));
    else if (col == 4)
        GridAlpha1->SetText(Translations.Get(row));
}

void TQXDialogMessagesTranslation::GridSaveValue(int col, int row) {
    if (col != 4 || row < 1 || row > Sections.Count())
        return;
    const WideString typed = GridAlpha1->Text();
    // Typing "test all" followed by a text into row 1 puts whatever follows the first eight
    // characters into every row. For example, "test allXX" sets every translation to "XX".
    if (row == 1 && typed.starts_with(u"test all")) {
        for (int r = 1; r <= Sections.Count(); ++r)
            Translations.Set(r, typed.substr(8));
        UpdateCounter();
        return;
    }
    // Unchanged text is left as stored and is not passed through NormaliseTranslation.
    if (typed == Translations.Get(row))
        return;
    Translations.Set(row, NormaliseTranslation(typed, SourceTexts.Get(row)));
    UpdateCounter();
}

void TQXDialogMessagesTranslation::BtnApplyClick() {
    SaveDestination();
    // The cache is cleared so that the message lookups that follow read the newly saved texts.
    TQXMessage::Instance()->ClearCache();
    if (OnApply)
        OnApply();
}

namespace {

// The language file the operator chose with the shared open dialog, with
// ".qxlg" appended unless it is its extension; empty when none was chosen.
WideString ChooseLanguageFile() {
    TQXDialogOpenSave* dialog = GetOpenSaveDialog();
    if (!dialog->Open(u"*.qxlg|*.qxlg"))
        return WideString();
    WideString path = dialog->GetFileName();
    // A name chosen without the extension gets it. For example, "de" becomes "de.qxlg".
    if (FileExtensionOf(path) != u"qxlg")
        path += u".qxlg";
    return path;
}

} // namespace

void TQXDialogMessagesTranslation::BtnOpenClick() {
    const WideString path = ChooseLanguageFile();
    if (!path.empty())
        OpenDestinationFile(path);
}

void TQXDialogMessagesTranslation::BtnDestFileClick() {
    // The button's bottom-left corner in screen coordinates, so the menu opens just below the
    // button.
    const TPoint corner = BtnDestFile->ClientToScreen({0, BtnDestFile->Height()});
    PopupMenuDestFile->Popup(corner.x, corner.y);
}

void TQXDialogMessagesTranslation::DestFileOption1Click() {
    const WideString path = ChooseLanguageFile();
    if (path.empty())
        return;
    const WideString current = SourceDb ? SourceDb->FileName() : WideString();
    // Makes the chosen file the source for a moment, copies its texts into the rows whose
    // translation is empty, and then reopens the previous source. Rows that already hold a
    // translation keep it, and nothing reaches the file until the next save.
    OpenSourceFile(path);
    for (int row = 1; row <= Sections.Count(); ++row)
        if (Translations.Get(row).empty())
            Translations.Set(row, SourceTexts.Get(row));
    OpenSourceFile(current);
    UpdateCounter();
    Grid->Invalidate();
}

void TQXDialogMessagesTranslation::DestFileOption2Click() {
    if (!MsgQuestionWarning(u"Delete ALL translated messages ?") ||
        !MsgQuestionWarning(u"Are you sure ?"))
        return;
    // Only the rows in memory are cleared; the destination file changes at the next
    // SaveDestination.
    for (int row = 1; row <= Translations.Count(); ++row)
        Translations.Set(row, WideString());
    UpdateCounter();
    Grid->Invalidate();
}

void TQXDialogMessagesTranslation::ChangeSourceFile() {
    std::map<int, WideString> files;
    // The list is built again because files may have appeared or gone since the constructor ran. A
    // key that is no longer listed gives an empty name.
    ListLanguageFiles(files);
    const auto it = files.find(CBOriginalMessage->GetValue());
    OpenSourceFile(FindFileUpwards(it != files.end() ? it->second : WideString(), 1));
    Grid->SetFocus();
    Grid->Invalidate();
}
