/*
 * Builds the import dialog's controls and runs its workflow: loading lines from a file, a workbook
 * or the clipboard into lines_, previewing them through the grid's cell callbacks, and keeping
 * columnMap_ (column to field number, 0 for ignored) in step with the field box. Each format
 * control's change calls AdjustColumns, which re-reads every preview cell through
 * GetImportCellText, so widths and repaint follow the current choices. BtnImportClick drives the
 * subclass's Begin/Set/End operations line by line. While importing_ is set, SetModalResult and
 * CloseQuery refuse to end the dialog and BlockInput holds input off; a scope guard clears this
 * state on any exit.
 */
#include "Common/Qxlib/dialogs/qxdialogimport.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/controls/qxpictures.h"
#include "Common/Qxlib/controls/qxstringgrid.h"
#include "Common/Qxlib/controls/qxupdown.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "Common/Qxlib/dialogs/qxdialogopensave.h"
#include "Common/Qxlib/dialogs/qxdialogrules.h"
#include "Common/Qxlib/dialogs/qximportrules.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_listfiles.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_spreadsheet.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "platform/gui/clipbrd.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/stdctrls.h"

#include <algorithm>
#include <string>

using namespace platform;

namespace {

// The floor for every preview column's width in AdjustColumns, and the grid's default width.
constexpr int kMinColumnWidth = 110;
// How much BtnDetailsClick grows or shrinks the dialog; the memo is 10 pixels shorter so it fits
// inside the added band.
constexpr int kDetailsHeight = 130;
// The name of the text a workbook becomes, in the private temporary folder.
constexpr const char16_t* kConvertedName = u"qxtmp.txt";

// A caption followed by the language's colon, its text ending at x = right.
TQXLabel* AddCaption(TComponent* owner, TWinControl* parent, int right, int top, int number,
                     const WideString& text) {
    // The label runs from x 8 to right and is right-justified: with right 130 it is 122 wide, and
    // its text ends just before the control the constructor places at 134.
    auto* label = AddControl<TQXLabel>(owner, parent, 8, top, right - 8, 13);
    label->SetAutoSize(false);
    label->SetAlignment(taRightJustify);
    label->SetCaption(GetCommonMessageText(number, text) + GetLabelSuffix());
    return label;
}

// Used both for item 0 of the field box and for the title of an unassigned grid column; for column
// 3 the %d becomes 3.
WideString IgnoreText(int column) {
    return StringReplaceAllWide(GetCommonMessageText(342, u"Ignorer le champ %d"), u"%d",
                                DecimalWide(column));
}

} // namespace

TQXDialogImport::TQXDialogImport(TComponent* owner, TQXDbParameters* parameters)
    : TQXDialog(owner, false, false, 540, 436), Parameters(parameters) {
    columnMap_.SetFixed(false);
    const TQXStockPicture sheet = TQXStockPicture::Sheet;
    const TQXStockPicture arrow = TQXStockPicture::ArrowRightBlue;
    const TQXStockPicture ok = TQXStockPicture::Ok;

    GroupBoxFile = AddControl<TQXGroupBox>(this, this, 8, 4, 524, 52);
    GroupBoxFile->SetCaption(GetCommonMessageText(100, u"Fichier"));
    EditFile = AddControl<TQXEditAlpha>(this, GroupBoxFile, 10, 20, 378, 21);
    EditFile->OnChange = [this](TObject*) { EditFileChange(); };
    BtnFile = AddButton(this, GroupBoxFile, 392, 18, 30, 25, u"", sheet);
    BtnFile->OnClick = [this](TObject*) { BtnFileClick(); };
    BtnPaste = AddButton(this, GroupBoxFile, 428, 18, 86, 25, GetCommonMessageText(16, u"Coller"));
    BtnPaste->OnClick = [this](TObject*) { BtnPasteClick(); };

    GroupBoxFormat = AddControl<TQXGroupBox>(this, this, 8, 60, 524, 100);
    GroupBoxFormat->SetCaption(GetCommonMessageText(160, u"Format"));
    LabelCodage = AddCaption(this, GroupBoxFormat, 130, 22, 151, u"Codage fichier");
    CBCodage = AddControl<TQXComboBox>(this, GroupBoxFormat, 134, 18, 110, 21);
    for (const TQXImportChoice& choice : kImportEncodings)
        CBCodage->SetItem(choice.Value, choice.Text);
    CBCodage->OnSelect = [this](TObject*) { AdjustColumns(); };
    LabelSep = AddCaption(this, GroupBoxFormat, 400, 22, 143, u"Séparateur de champ");
    ComboBoxFieldSeparator = AddControl<TQXComboBox>(this, GroupBoxFormat, 404, 18, 80, 21);
    for (const TQXImportChoice& choice : kImportSeparators)
        ComboBoxFieldSeparator->SetItem(choice.Value, choice.Text);
    // Value 0 is also what LoadSettings falls back to and what EditFileChange forces after
    // converting a workbook.
    ComboBoxFieldSeparator->SetValue(0);
    ComboBoxFieldSeparator->OnSelect = [this](TObject*) { AdjustColumns(); };
    LabelDel = AddCaption(this, GroupBoxFormat, 130, 49, 144, u"Délimiteur de champ");
    CheckBoxFieldDelimitor = AddControl<TQXCheckBox>(this, GroupBoxFormat, 134, 47, 20, 17);
    CheckBoxFieldDelimitor->SetChecked(false);
    CheckBoxFieldDelimitor->OnClick = [this](TObject*) { AdjustColumns(); };
    LabelHeader = AddCaption(this, GroupBoxFormat, 400, 49, 145, u"Lignes entête");
    EditLinesHeader = AddControl<TQXEditNum>(this, GroupBoxFormat, 404, 45, 40, 21);
    // The header line count is both the preview's offset into lines_ and the number of lines an
    // import skips.
    EditLinesHeader->SetMaximum(99);
    EditLinesHeader->SetValue(0);
    EditLinesHeader->OnChange = [this](TObject*) { AdjustColumns(); };
    UpDownLinesHeader = AddControl<TQXUpDown>(this, GroupBoxFormat, 444, 45, 16, 21);
    UpDownLinesHeader->SetAssociateEdit(EditLinesHeader);

    GroupBoxField = AddControl<TQXGroupBox>(this, this, 8, 164, 524, 48);
    GroupBoxField->SetCaption(GetCommonMessageText(146, u"Correspondance des données"));
    LabelField = AddCaption(this, GroupBoxField, 130, 22, 340, u"Champ");
    ComboBoxField = AddControl<TQXComboBox>(this, GroupBoxField, 134, 18, 250, 21);
    ComboBoxField->SetDropDownCount(16);
    // Item 0 stands for "ignored": a column whose map value is 0 is never handed to SetFieldValue.
    ComboBoxField->SetItem(0, IgnoreText(1));
    ComboBoxField->OnSelect = [this](TObject*) { ComboBoxFieldSelect(); };

    Grid = AddControl<TQXStringGrid>(this, this, 8, 216, 524, 168);
    // Row 0 is the fixed title row, so preview data rows run from 1 to kImportPreviewRows, the
    // numbering GetImportCellText expects.
    Grid->SetColCount(kImportColumns);
    Grid->SetRowCount(kImportPreviewRows + 1);
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(1);
    Grid->SetDefaultColWidth(kMinColumnWidth);
    Grid->SetDefaultRowHeight(18);
    Grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing);
    Grid->SetScrollBars(ssHorizontal);
    // The grid stores no text: titles and cells are computed by these callbacks at paint time, so
    // a change of format or map only needs a repaint.
    Grid->OnGetCellTitle = [this](TObject*, int column, int, WideString& text, TQXGridColType&) {
        GridGetCellTitle(column, text);
    };
    Grid->OnGetCell = [this](TObject*, int column, int row, WideString& text, TQXGridColType&) {
        GridGetCell(column, row, text);
    };
    // A click on a title or on any cell of a column makes that column the one the field box edits.
    Grid->OnClickTitle = [this](TObject*, int column) { SelectColumn(column); };
    Grid->OnClickCell = [this](TObject*, int column, int) { SelectColumn(column); };

    LabelInfos = AddControl<TQXLabelInfo>(this, this, 8, 396, 210, 30);
    BtnDetails =
        AddButton(this, this, 222, 398, 96, 25, GetCommonMessageText(42, u"Détails") + u"  >>");
    BtnDetails->OnClick = [this](TObject*) { BtnDetailsClick(); };
    ProgressBar = AddControl<TProgressBar>(this, this, 8, 400, 310, 20);
    ProgressBar->SetMin(0);
    ProgressBar->SetMax(100);
    BtnImport =
        AddButton(this, this, 326, 392, 100, 36, GetCommonMessageText(140, u"Importer"), arrow);
    BtnImport->OnClick = [this](TObject*) { BtnImportClick(); };
    BtnClose = AddButton(this, this, 432, 392, 100, 36, GetCommonMessageText(3, u"Fermer"), ok);
    BtnClose->OnClick = [this](TObject*) { BtnCloseClick(); };
    // Below the designed client area: seen only while the dialog is grown.
    MemoInfos = AddControl<TMemo>(this, this, 8, 440, 524, kDetailsHeight - 10);
    MemoInfos->SetScrollBars(ssVertical);
    MemoInfos->SetReadOnly(true);
    MemoInfos->SetTabStop(false);

    // Until data is loaded only the file group and Fermer show; ShowLoaded reveals the format and
    // field groups and Importer, and an import shows the progress bar, then the result label and
    // the details button.
    for (TControl* hidden : std::initializer_list<TControl*>{
             GroupBoxFormat, GroupBoxField, BtnImport, LabelInfos, BtnDetails, ProgressBar})
        hidden->SetVisible(false);
}

TQXDialogImport::~TQXDialogImport() = default;

AnsiString TQXDialogImport::KeyPrefix() const {
    // With no prefix set the keys read as "IMPORT_IMPORT_CODAGE" and so on.
    return keyPrefix_.empty() ? AnsiString("IMPORT") : keyPrefix_;
}

void TQXDialogImport::LoadSettings() {
    // Without a table the controls keep their constructor values and the column map is left as it
    // is.
    if (!Parameters)
        return;
    const AnsiString prefix = KeyPrefix();
    WideString fields;
    try {
        CBCodage->SetValue(Parameters->ReadInteger(prefix + "_IMPORT_CODAGE", ieUnicode));
        ComboBoxFieldSeparator->SetValue(Parameters->ReadInteger(prefix + "_IMPORT_SEPARATOR", 0));
        EditLinesHeader->SetValue(Parameters->ReadInteger(prefix + "_IMPORT_LINES_HEADER", 0));
        CheckBoxFieldDelimitor->SetChecked(
            Parameters->ReadBool(prefix + "_IMPORT_DELIMITOR", false));
        fields = Parameters->ReadWideString(prefix + "_IMPORT_FIELDS");
        // Inside the try, so a database error in a subclass's extra settings also clears the
        // column map.
        LoadExtraSettings();
    } catch (const TQXDbException&) {
        // Controls set before the failing read keep their values; only the map falls back to empty
        // text.
        fields.clear();
    }
    // Outside the try, so the map is rebuilt on both paths, from the stored text or from empty
    // text.
    ParseImportFields(fields, columnMap_);
}

void TQXDialogImport::SaveSettings() {
    if (!Parameters)
        return;
    const AnsiString prefix = KeyPrefix();
    try {
        Parameters->WriteInteger(prefix + "_IMPORT_CODAGE", CBCodage->GetValue());
        Parameters->WriteInteger(prefix + "_IMPORT_SEPARATOR", ComboBoxFieldSeparator->GetValue());
        Parameters->WriteInteger(prefix + "_IMPORT_LINES_HEADER", EditLinesHeader->GetValue());
        Parameters->WriteBool(prefix + "_IMPORT_DELIMITOR", CheckBoxFieldDelimitor->Checked());
        // FormatImportFields writes the text that ParseImportFields reads back in LoadSettings.
        Parameters->WriteWideString(prefix + "_IMPORT_FIELDS", FormatImportFields(columnMap_));
        SaveExtraSettings();
    } catch (const TQXDbException&) {
        // The layout is a convenience: a failed save loses nothing imported.
    }
}

void TQXDialogImport::DoClose(TCloseAction& action) {
    // Settings are saved from the close itself, so Fermer, the caption's close button and a modal
    // result all store the layout.
    TQXDialog::DoClose(action);
    SaveSettings();
}

void TQXDialogImport::SetModalResult(int result) {
    // ProcessMessages in the import loop can deliver a button or key that sets a result; dropping
    // it keeps the modal loop from ending under the running import.
    if (importing_ && result != mrNone)
        return;
    TQXDialog::SetModalResult(result);
}

bool TQXDialogImport::CloseQuery() { return !importing_ && TQXDialog::CloseQuery(); }

// ---------------------------------------------------------------- loading

void TQXDialogImport::EditFileChange() {
    const WideString path = EditFile->Text();
    // OnChange fires on every keystroke, so a half-typed or missing path does nothing until it
    // names an existing file.
    if (!FileExistsWide(path))
        return;
    WideString source = path;
    if (IsSpreadsheetExtension(FileExtensionOf(path))) {
        // A workbook is first converted into a text file in the temporary folder; without a folder
        // nothing loads.
        const WideString folder = TempDirectory();
        if (folder.empty())
            return;
        source = folder + kConvertedName;
        if (!ConvertSpreadsheetToText(path, source))
            return; // the conversion showed why
        // The converted text is read with separator value 0, whatever was chosen or stored.
        ComboBoxFieldSeparator->SetValue(0);
    }
    LoadListFromFile(lines_, source);
    if (source != path)
        DeleteFileWide(source); // its lines are held; no copy of the data stays behind
    ShowLoaded();
}

void TQXDialogImport::BtnPasteClick() {
    if (!Clipboard()->HasText())
        return;
    // The clipboard's line ends are made CR LF before SplitLinesToList cuts the text into lines_.
    SplitLinesToList(lines_, WithCrLfLineEnds(Clipboard()->AsText()));
    ShowLoaded();
}

void TQXDialogImport::BtnFileClick() {
    const WideString filter = GetCommonMessageText(104, u"Fichier Texte ou Excel") +
                              u" (*.xls, *.xlsx, *.ods, *.txt)|*.xls;*.xlsx;*.ods;*.txt|" +
                              GetCommonMessageText(102, u"Tous les fichiers") + u" (*.*)|*.*";
    TQXDialogOpenSave* dialog = GetOpenSaveDialog();
    // Setting EditFile's text triggers EditFileChange, so a chosen file loads through the same
    // path as a typed one.
    if (dialog->Open(filter))
        EditFile->SetText(dialog->GetFileName());
}

void TQXDialogImport::ShowLoaded() {
    GroupBoxFormat->SetVisible(true);
    GroupBoxField->SetVisible(true);
    BtnImport->SetVisible(true);
    // Column 1 becomes current, so the field box speaks for it as soon as data shows.
    SelectColumn(1);
    AdjustColumns();
}

// ---------------------------------------------------------------- preview

WideString TQXDialogImport::GetImportCellText(int row, int column) {
    const int line = EditLinesHeader->GetValue() + row;
    if (column > Grid->ColCount() || row < 1 || lines_.Count() < line)
        return WideString();
    return ImportFieldText(lines_.Get(line), column, CBCodage->GetValue(),
                           ImportSeparatorChar(ComboBoxFieldSeparator->GetValue()),
                           CheckBoxFieldDelimitor->Checked());
}

void TQXDialogImport::AdjustColumns() {
    // The canvas takes the grid's font so CanvasTextWidth measures text as the grid draws it.
    TCanvas* canvas = Grid->Canvas();
    canvas->Font = *Grid->Font();
    // Map columns 1 to 50 are grid columns 0 to 49; a column whose widest preview text is 150
    // pixels becomes 155, one with only short texts stays at 110.
    for (int column = 1; column <= kImportColumns; ++column) {
        int width = kMinColumnWidth;
        for (int row = 1; row <= kImportPreviewRows; ++row) {
            const WideString text = GetImportCellText(row, column);
            if (!text.empty())
                width = std::max(width, Grid->CanvasTextWidth(text) + 5);
        }
        if (Grid->ColWidths(column - 1) != width)
            Grid->SetColWidths(column - 1, width);
    }
    // The repaint re-runs the title and cell callbacks with the current format and map.
    Grid->Invalidate();
}

void TQXDialogImport::GridGetCellTitle(int column, WideString& text) {
    // With nothing loaded the grid's own text and colours are left as they are.
    if (lines_.Count() == 0)
        return;
    TCanvas* canvas = Grid->Canvas();
    const int field = columnMap_.Get(column);
    // An assigned title shows the field box caption of its field; it turns red when
    // ImportFieldShared holds for this column.
    if (field != 0) {
        text = ComboBoxField->GetText(field);
        canvas->Brush.Color = clInfoBk;
        canvas->Font.SetColor(ImportFieldShared(columnMap_, column) ? clRed : clInfoText);
    } else {
        text = IgnoreText(column);
        canvas->Brush.Color = clBtnFace;
        canvas->Font.SetColor(clWindowText);
    }
}

void TQXDialogImport::GridGetCell(int column, int row, WideString& text) {
    if (lines_.Count() == 0)
        return;
    text = GetImportCellText(row, column);
    TCanvas* canvas = Grid->Canvas();
    // The current column is drawn in caption colours so the operator sees which column the field
    // box edits.
    const bool current = column == currentColumn_;
    canvas->Brush.Color = current ? clActiveCaption : clWindow;
    canvas->Font.SetColor(current ? clCaptionText : clWindowText);
}

// ---------------------------------------------------------------- columns

void TQXDialogImport::SetIgnoreItemText(int column) {
    ComboBoxField->SetItem(0, IgnoreText(column));
}

void TQXDialogImport::SelectColumn(int column) {
    // Column 0 is refused and the current column stays as it was.
    if (column == 0)
        return;
    currentColumn_ = column;
    // Renaming item 0 first makes an unassigned column show "ignore field N" with its own number.
    SetIgnoreItemText(column);
    ComboBoxField->SetValue(columnMap_.Get(column));
    AdjustColumns();
}

void TQXDialogImport::ComboBoxFieldSelect() {
    // Before any column is current a selection changes nothing in the map.
    if (currentColumn_ != 0)
        columnMap_.Set(currentColumn_, ComboBoxField->GetValue());
    AdjustColumns();
}

// ---------------------------------------------------------------- import

void TQXDialogImport::BlockInput() {
    blocked_.clear();
    // Only the dialog's direct children are visited; controls already disabled are not recorded,
    // so UnblockInput never enables one that was off before the import.
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        // The progress bar and the result label stay enabled to show the import's progress and
        // outcome.
        if (control != ProgressBar && control != LabelInfos && control->Enabled()) {
            control->SetEnabled(false);
            blocked_.emplace_back(control);
        }
    }
}

void TQXDialogImport::UnblockInput() {
    for (const TComponentRef<TControl>& ref : blocked_)
        if (TControl* control = ref.Get())
            control->SetEnabled(true);
    // Emptying the list makes a second call a no-op, as happens when the guard in BtnImportClick
    // runs after the explicit UnblockInput.
    blocked_.clear();
}

void TQXDialogImport::BtnImportClick() {
    // ProcessMessages in the loop could otherwise deliver another Importer click and start a
    // nested import.
    if (importing_)
        return;
    importing_ = true;
    // However the import ends, the dialog takes input again.
    struct Restore {
        TQXDialogImport* dialog;
        // Also runs on a normal return, after the explicit reset at the end, and when a subclass
        // operation throws.
        ~Restore() {
            dialog->currentLine_ = 0;
            dialog->importing_ = false;
            dialog->UnblockInput();
        }
    } restore{this};

    currentLine_ = 0;
    // Collapses the details band if it is open, since BtnDetailsClick toggles.
    if (details_)
        BtnDetailsClick();
    MemoInfos->Clear();
    LabelInfos->SetVisible(false);
    BtnDetails->SetVisible(false);
    ProgressBar->SetPosition(0);
    ProgressBar->SetVisible(true);
    BlockInput();

    BeginImport();
    const int header = EditLinesHeader->GetValue();
    // With as many header lines as lines, or more, total is 0 or less and no line is handed over,
    // though BeginImport and EndImport still run.
    const int total = lines_.Count() - header;
    std::vector<int> columns; // the assigned columns, in column order
    // Columns are collected in ascending order, so SetFieldValue calls follow column order as the
    // subclass contract requires.
    for (int column = 1; column <= kImportColumns; ++column)
        if (columnMap_.Get(column) != 0)
            columns.push_back(column);
    // The format cannot change during the import: read it once.
    const int encoding = CBCodage->GetValue();
    const char16_t separator = ImportSeparatorChar(ComboBoxFieldSeparator->GetValue());
    const bool quotes = CheckBoxFieldDelimitor->Checked();
    std::vector<WideString> texts(columns.size());
    int withData = 0;
    int taken = 0;
    for (int i = 1; i <= total; ++i) {
        // The index into lines_, exposed by CurrentLineNumber: with 2 header lines the first data
        // line is 3.
        currentLine_ = header + i;
        const WideString& line = lines_.Get(currentLine_);
        bool hasData = false;
        for (size_t k = 0; k < columns.size(); ++k) {
            texts[k] = ImportFieldText(line, columns[k], encoding, separator, quotes);
            // All assigned texts are extracted before deciding, so a line whose assigned columns
            // are all empty gets no BeginLine at all.
            hasData = hasData || !texts[k].empty();
        }
        if (hasData) {
            ++withData;
            BeginLine();
            // Every assigned column is handed over, empty texts included, so lists of fields stay
            // parallel.
            for (size_t k = 0; k < columns.size(); ++k)
                SetFieldValue(columnMap_.Get(columns[k]), texts[k]);
            if (EndLine())
                ++taken;
        }
        // ProgressPercent's value for data line i of total, or 0 when it gives none.
        ProgressBar->SetPosition(ProgressPercent(i, total).value_or(0));
        // Keeps the dialog repainting; input that arrives is held off by BlockInput and by the
        // importing_ checks.
        Application()->ProcessMessages();
    }

    // Shows taken over lines with data, for instance 8/10 when 10 lines had data and EndLine
    // accepted 8.
    LabelInfos->SetCaption(GetCommonMessageText(141, u"Importation") + GetLabelSuffix() + u" " +
                           DecimalWide(taken) + u"/" + DecimalWide(withData));
    ProgressBar->SetVisible(false);
    LabelInfos->SetVisible(true);
    // The details button appears only when the subclass wrote something to the memo during the
    // import.
    BtnDetails->SetVisible(MemoInfos->LineCount() >= 1);
    currentLine_ = 0;
    EndImport();
    UnblockInput();
    if (BtnClose->CanFocus())
        BtnClose->SetFocus();
}

void TQXDialogImport::BtnDetailsClick() {
    // Growing by 130 brings the memo, placed at y 440 below the designed height, into view;
    // shrinking hides it again.
    details_ = !details_;
    SetHeight(Height() + (details_ ? kDetailsHeight : -kDetailsHeight));
}

// Close passes through CloseQuery, which refuses during an import, and DoClose, which saves the
// settings.
void TQXDialogImport::BtnCloseClick() { Close(); }
