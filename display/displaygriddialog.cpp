/*
 * Builds a fixed-layout dialog that edits one grid module live. The constructor lays out the
 * controls, fills them from the module and its grid, and only then attaches the change handlers,
 * so the values put in while filling reach no handler of this dialog. It then translates the
 * captions and adds the OK button. Each handler writes its control's value straight into a field
 * of the module or into a property of the grid. The handlers for colours, kind, line options and
 * framed boxes call Repaint; the synchronisation flag and the grid properties (row count, row
 * heights, title rows, line colour) are written without it.
 */
#include "display/displaygriddialog.h"

#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditcolor.h"
#include "Common/Qxlib/controls/qxeditfont.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxstringgrid.h"
#include "Common/Qxlib/controls/qxupdown.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "display/displaygrid.h"
#include "display/displaymediator.h"

#include <algorithm>
#include <map>

using namespace platform;

namespace {

// The dialog's client size; every group below is placed by hand inside 640 by 440.
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 440;

// A 56 by 21 numeric edit held to [minimum, maximum]. The dialog owns it while its parent may be a
// group box, so it is placed relative to that box; BuildControls later puts an up-down beside some
// of these edits.
TQXEditNum* AddNumber(TComponent* owner, TWinControl* parent, int left, int top, int minimum,
                      int maximum) {
    auto* edit = AddControl<TQXEditNum>(owner, parent, left, top, 56, 21);
    edit->SetMinimum(minimum);
    edit->SetMaximum(maximum);
    return edit;
}

} // namespace

TDialogDisplayGridParameters::TDialogDisplayGridParameters(TComponent* owner, TDisplayGrid* module)
    : TDialogDisplayModule(owner, kClientWidth, kClientHeight), Module(module) {
    SetName("DialogDisplayGridParameters");
    BuildControls();
    FillControls();
    AttachHandlers();
    Translate();
    AddOkButton(this, false, true);
}

void TDialogDisplayGridParameters::BuildControls() {
    LabelType = AddCaption(this, 8, 12, 96);
    CBType = AddControl<TQXComboBox>(this, this, 110, 12, 200, 21);
    AddPositionGroup(this, 8, 44);

    // Rows of the groups: a caption, then its controls from x = 120.
    constexpr int kCaption = 104, kLeft = 120, kColour = 80;
    // Data-row group on the left, below the position group at y 44. Its captions sit at x 8 and
    // their controls at kLeft, on the same rows.
    GBLines = AddControl<TQXGroupBox>(this, this, 8, 176, 300, 216);
    LabelLinesAmount = AddCaption(GBLines, 8, 20, kCaption);
    LabelLinesHeight = AddCaption(GBLines, 8, 46, kCaption);
    LabelBkColour = AddCaption(GBLines, 8, 72, kCaption);
    LabelLines = AddCaption(GBLines, 8, 100, kCaption);
    LabelFont = AddCaption(GBLines, 8, 154, kCaption);
    // At least 2 rows, and at most one title row (EditFixedRows is 0..1), so a data row always
    // remains.
    EditRowCount = AddNumber(this, GBLines, kLeft, 20, 2, 99);
    // Row height goes up to 150 but the title height edit stops at 99; EditRowHeightChange clamps
    // to bridge the two ranges.
    EditRowHeight = AddNumber(this, GBLines, kLeft, 46, 1, 150);
    EditBkColor1 = AddControl<TQXEditColor>(this, GBLines, kLeft, 72, kColour, 21);
    EditBkColor2 = AddControl<TQXEditColor>(this, GBLines, kLeft + 86, 72, kColour, 21);
    EditLinesColor = AddControl<TQXEditColor>(this, GBLines, kLeft, 100, kColour, 21);
    CBHorzLines = AddControl<TQXCheckBox>(this, GBLines, kLeft, 128, 80, 17);
    CBVertLines = AddControl<TQXCheckBox>(this, GBLines, kLeft + 86, 128, 80, 17);
    EditFont = AddControl<TQXEditFont>(this, GBLines, kLeft, 152, 170, 24);
    EditFontColor = AddControl<TQXEditColor>(this, GBLines, kLeft, 182, kColour, 21);

    GBLabels = AddControl<TQXGroupBox>(this, this, 316, 44, 316, 162);
    LabelsLinesAmount = AddCaption(GBLabels, 8, 20, kCaption);
    LabelsLinesHeight = AddCaption(GBLabels, 8, 46, kCaption);
    LabelsBkColour = AddCaption(GBLabels, 8, 72, kCaption);
    LabelsFont = AddCaption(GBLabels, 8, 102, kCaption);
    // The title-row count is only 0 or 1.
    EditFixedRows = AddNumber(this, GBLabels, kLeft, 20, 0, 1);
    EditFixedRowHeight = AddNumber(this, GBLabels, kLeft, 46, 1, 99);
    EditFixedColor = AddControl<TQXEditColor>(this, GBLabels, kLeft, 72, kColour, 21);
    EditFixedFont = AddControl<TQXEditFont>(this, GBLabels, kLeft, 100, 186, 24);
    EditFixedFontColor = AddControl<TQXEditColor>(this, GBLabels, kLeft, 130, kColour, 21);

    CBSynchroColWidths = AddControl<TQXCheckBox>(this, this, 324, 214, 300, 17);

    GBSpecificDisplays = AddControl<TQXGroupBox>(this, this, 316, 238, 316, 116);
    // Each framed box has three colour edits, indexed like RankColors and BibColors: text, fill,
    // frame.
    CBSpecRnk = AddControl<TQXCheckBox>(this, GBSpecificDisplays, 8, 20, 300, 17);
    LabelColourRnk = AddCaption(GBSpecificDisplays, 8, 42, 60);
    EditSpecRnkColor0 = AddControl<TQXEditColor>(this, GBSpecificDisplays, 74, 42, 76, 21);
    EditSpecRnkColor1 = AddControl<TQXEditColor>(this, GBSpecificDisplays, 154, 42, 76, 21);
    EditSpecRnkColor2 = AddControl<TQXEditColor>(this, GBSpecificDisplays, 234, 42, 76, 21);
    CBSpecNum = AddControl<TQXCheckBox>(this, GBSpecificDisplays, 8, 68, 300, 17);
    LabelColourNum = AddCaption(GBSpecificDisplays, 8, 90, 60);
    EditSpecNumColor0 = AddControl<TQXEditColor>(this, GBSpecificDisplays, 74, 90, 76, 21);
    EditSpecNumColor1 = AddControl<TQXEditColor>(this, GBSpecificDisplays, 154, 90, 76, 21);
    EditSpecNumColor2 = AddControl<TQXEditColor>(this, GBSpecificDisplays, 234, 90, 76, 21);

    // The up-downs are added once their edits exist, one each for row count, row height, title
    // rows and title height.
    QXUpDown5 = AddUpDown(EditRowCount);
    QXUpDown6 = AddUpDown(EditRowHeight);
    QXUpDown7 = AddUpDown(EditFixedRows);
    QXUpDown8 = AddUpDown(EditFixedRowHeight);
}

void TDialogDisplayGridParameters::FillControls() {
    TQXStringGrid* grid = Module->Grid();
    std::map<int, WideString> kinds;
    // The content kinds come from the mediator keyed by number; the combo's value is the module's
    // ContentKind itself.
    GetDisplayMediator()->GetGridContentKeys(kinds);
    FillKeyBox(CBType, {}, kinds);
    CBType->SetValue(Module->ContentKind);

    FillPosition(*grid);
    // Row count, default height, line colour and title rows are read from the grid, the colours
    // and flags from the module.
    EditRowCount->SetValue(grid->RowCount());
    EditRowHeight->SetValue(grid->DefaultRowHeight());
    EditBkColor1->SetEditColor(Module->RowColor1);
    EditBkColor2->SetEditColor(Module->RowColor2);
    EditLinesColor->SetEditColor(grid->LinesColor());
    CBHorzLines->SetChecked(Module->HorzLines());
    CBVertLines->SetChecked(Module->VertLines());
    EditFixedRows->SetValue(grid->FixedRows());
    // The title height is read from row 0, whatever the title-row count.
    EditFixedRowHeight->SetValue(grid->RowHeights(0));
    EditFixedColor->SetEditColor(Module->TitleColor);
    CBSynchroColWidths->SetChecked(Module->SynchroColWidths);

    // Each font editor gets a copy of the module's font, shown on the background of row colour 1
    // or the title colour. The colour handlers keep that background in step.
    EditFont->GetEditFont()->Assign(*Module->GetDataFont());
    EditFont->SetColorBk(Module->RowColor1);
    EditFontColor->SetEditColor(Module->GetDataFont()->Color());
    EditFixedFont->GetEditFont()->Assign(*Module->GetTitleFont());
    EditFixedFont->SetColorBk(Module->TitleColor);
    EditFixedFontColor->SetEditColor(Module->GetTitleFont()->Color());

    CBSpecRnk->SetChecked(Module->SpecialRank);
    EditSpecRnkColor0->SetEditColor(Module->RankColors[0]);
    EditSpecRnkColor1->SetEditColor(Module->RankColors[1]);
    EditSpecRnkColor2->SetEditColor(Module->RankColors[2]);
    CBSpecNum->SetChecked(Module->SpecialBib);
    EditSpecNumColor0->SetEditColor(Module->BibColors[0]);
    EditSpecNumColor1->SetEditColor(Module->BibColors[1]);
    EditSpecNumColor2->SetEditColor(Module->BibColors[2]);
}

void TDialogDisplayGridParameters::AttachHandlers() {
    // Wraps a member handler in a callable that takes the sender and calls it on this dialog.
    auto bind = [this](void (TDialogDisplayGridParameters::*handler)(TObject*)) {
        return [this, handler](TObject* sender) { (this->*handler)(sender); };
    };
    using T = TDialogDisplayGridParameters;
    CBType->OnChange = bind(&T::CBTypeChange);
    // The base class binds the position controls to the grid.
    BindPosition(*Module->Grid());
    EditRowCount->OnChange = bind(&T::EditRowCountChange);
    EditRowHeight->OnChange = bind(&T::EditRowHeightChange);
    EditBkColor1->OnChange = bind(&T::EditBkColor1Change);
    EditBkColor2->OnChange = bind(&T::EditBkColor2Change);
    EditLinesColor->OnChange = bind(&T::EditLinesColorChange);
    CBHorzLines->OnClick = bind(&T::CBHorzLinesClick);
    CBVertLines->OnClick = bind(&T::CBVertLinesClick);
    EditFixedRows->OnChange = bind(&T::EditFixedRowsChange);
    EditFixedColor->OnChange = bind(&T::EditFixedColorChange);
    // When either the font editor or its colour edit changes, the module's data font takes the
    // edited font and the grid redraws.
    BindFontEditors(EditFont, EditFontColor, [this](const TFont& font) {
        Module->GetDataFont()->Assign(font);
        Repaint();
    });
    BindFontEditors(EditFixedFont, EditFixedFontColor, [this](const TFont& font) {
        Module->GetTitleFont()->Assign(font);
        Repaint();
    });
    EditFixedRowHeight->OnChange = bind(&T::EditFixedRowHeightChange);
    CBSynchroColWidths->OnClick = bind(&T::CBSynchroColWidthsClick);
    CBSpecRnk->OnClick = bind(&T::CBSpecRnkClick);
    EditSpecRnkColor0->OnChange = bind(&T::EditSpecRnkColor0Change);
    EditSpecRnkColor1->OnChange = bind(&T::EditSpecRnkColor1Change);
    EditSpecRnkColor2->OnChange = bind(&T::EditSpecRnkColor2Change);
    CBSpecNum->OnClick = bind(&T::CBSpecNumClick);
    EditSpecNumColor0->OnChange = bind(&T::EditSpecNumColor0Change);
    EditSpecNumColor1->OnChange = bind(&T::EditSpecNumColor1Change);
    EditSpecNumColor2->OnChange = bind(&T::EditSpecNumColor2Change);
}

// Each message lookup falls back to the French text given when no translation is found. Captions
// shared by both groups are looked up once.
void TDialogDisplayGridParameters::Translate() {
    LabelType->SetCaption(Colon(GetCommonMessageText(603, u"Type")));
    TranslatePosition();
    GBLines->SetCaption(GetCommonMessageText(176, u"Lignes"));
    const WideString amount = Colon(GetMessageText("CommonDisplay", "LinesAmount", u"Nbr lignes"));
    LabelLinesAmount->SetCaption(amount);
    LabelsLinesAmount->SetCaption(amount);
    const WideString height =
        Colon(GetMessageText("CommonDisplay", "LinesHeight", u"Hauteur lignes"));
    LabelLinesHeight->SetCaption(height);
    LabelsLinesHeight->SetCaption(height);
    const WideString background = Colon(GetCommonMessageText(192, u"Couleur de fond"));
    LabelBkColour->SetCaption(background);
    LabelsBkColour->SetCaption(background);
    // Message 176 serves both as the group caption and, with a colon, as the line-option label.
    LabelLines->SetCaption(Colon(GetCommonMessageText(176, u"Lignes")));
    CBHorzLines->SetCaption(GetMessageText("CommonDisplay", "Horiz", u"Horiz."));
    CBVertLines->SetCaption(GetMessageText("CommonDisplay", "Vert", u"Vert."));
    const WideString font = Colon(GetCommonMessageText(50, u"Police"));
    LabelFont->SetCaption(font);
    LabelsFont->SetCaption(font);
    GBLabels->SetCaption(GetCommonMessageText(175, u"Intitulés"));
    CBSynchroColWidths->SetCaption(GetMessageText("CommonDisplay", "SynchroColWidths",
                                                  u"Synchroniser la largeur des cellules"));
    GBSpecificDisplays->SetCaption(
        GetMessageText("CommonDisplay", "SpecificDisplays", u"Affichages spécifiques"));
    CBSpecRnk->SetCaption(GetMessageText("CommonDisplay", "SpecRnk", u"Affichage spéc. <Clt>"));
    CBSpecNum->SetCaption(GetMessageText("CommonDisplay", "SpecNum", u"Affichage spéc. <Num>"));
    const WideString colour = Colon(GetMessageText("CommonDisplay", "003", u"Couleur"));
    LabelColourRnk->SetCaption(colour);
    LabelColourNum->SetCaption(colour);
}

// Invalidating the whole grid makes the next paint redraw every cell through the module's drawing
// events with the new values.
void TDialogDisplayGridParameters::Repaint() { Module->Grid()->Invalidate(); }

// ---------------------------------------------------------------- change handlers

void TDialogDisplayGridParameters::CBTypeChange(TObject*) {
    Module->ContentKind = CBType->GetValue();
    Repaint();
}

void TDialogDisplayGridParameters::EditRowCountChange(TObject*) {
    // The value in 2..99 goes to the grid itself; the module's own row count is not touched.
    Module->Grid()->SetRowCount(EditRowCount->GetValue());
}

// Every row takes the height, then the title row takes it as well, held
// within its own range: the later row height overwrites the title height.
void TDialogDisplayGridParameters::EditRowHeightChange(TObject*) {
    const int height = EditRowHeight->GetValue();
    Module->Grid()->SetDefaultRowHeight(height);
    // Clamped to the title edit's range 1..99: a row height of 120 gives the title row 99, and 40
    // gives 40.
    EditFixedRowHeight->SetValue(std::clamp(height, 1, 99));
    // An edit that already showed that value raises no change of its own.
    EditFixedRowHeightChange(EditFixedRowHeight);
}

void TDialogDisplayGridParameters::EditFixedRowHeightChange(TObject*) {
    // Only row 0 is set, so it keeps its own height after SetDefaultRowHeight has reset the
    // others.
    Module->Grid()->SetRowHeights(0, EditFixedRowHeight->GetValue());
}

void TDialogDisplayGridParameters::EditFixedRowsChange(TObject*) {
    Module->Grid()->SetFixedRows(EditFixedRows->GetValue());
}

void TDialogDisplayGridParameters::EditBkColor1Change(TObject*) {
    // The data font sample follows row colour 1, as FillControls set it up.
    EditFont->SetColorBk(EditBkColor1->EditColor());
    Module->RowColor1 = EditBkColor1->EditColor();
    Repaint();
}

void TDialogDisplayGridParameters::EditBkColor2Change(TObject*) {
    // The second row colour has no font sample to update.
    Module->RowColor2 = EditBkColor2->EditColor();
    Repaint();
}

void TDialogDisplayGridParameters::EditLinesColorChange(TObject*) {
    // Set on the grid directly, with no Repaint call.
    Module->Grid()->SetLinesColor(EditLinesColor->EditColor());
}

void TDialogDisplayGridParameters::CBHorzLinesClick(TObject*) {
    // Goes through the module's line-option accessors rather than the grid's options.
    Module->SetHorzLines(CBHorzLines->Checked());
    Repaint();
}

void TDialogDisplayGridParameters::CBVertLinesClick(TObject*) {
    Module->SetVertLines(CBVertLines->Checked());
    Repaint();
}

void TDialogDisplayGridParameters::EditFixedColorChange(TObject*) {
    // The title font sample follows the title colour, as FillControls set it up.
    EditFixedFont->SetColorBk(EditFixedColor->EditColor());
    Module->TitleColor = EditFixedColor->EditColor();
    Repaint();
}

void TDialogDisplayGridParameters::CBSynchroColWidthsClick(TObject*) {
    // No repaint: the flag matters only on the grid's mouse-up, where the column widths are
    // synchronised.
    Module->SynchroColWidths = CBSynchroColWidths->Checked();
}

void TDialogDisplayGridParameters::CBSpecRnkClick(TObject*) {
    // Switches the framed rank boxes on or off; their colours stay as set.
    Module->SpecialRank = CBSpecRnk->Checked();
    Repaint();
}

void TDialogDisplayGridParameters::EditSpecRnkColor0Change(TObject*) {
    // Index 0 is the text colour of the rank box.
    Module->RankColors[0] = EditSpecRnkColor0->EditColor();
    Repaint();
}

void TDialogDisplayGridParameters::EditSpecRnkColor1Change(TObject*) {
    // Index 1 is the fill of the rank box.
    Module->RankColors[1] = EditSpecRnkColor1->EditColor();
    Repaint();
}

void TDialogDisplayGridParameters::EditSpecRnkColor2Change(TObject*) {
    // Index 2 is the frame of the rank box.
    Module->RankColors[2] = EditSpecRnkColor2->EditColor();
    Repaint();
}

void TDialogDisplayGridParameters::CBSpecNumClick(TObject*) {
    Module->SpecialBib = CBSpecNum->Checked();
    Repaint();
}

void TDialogDisplayGridParameters::EditSpecNumColor0Change(TObject*) {
    // Index 0 is the text colour of the bib box.
    Module->BibColors[0] = EditSpecNumColor0->EditColor();
    Repaint();
}

void TDialogDisplayGridParameters::EditSpecNumColor1Change(TObject*) {
    // Index 1 is the fill of the bib box.
    Module->BibColors[1] = EditSpecNumColor1->EditColor();
    Repaint();
}

void TDialogDisplayGridParameters::EditSpecNumColor2Change(TObject*) {
    // Index 2 is the frame of the bib box.
    Module->BibColors[2] = EditSpecNumColor2->EditColor();
    Repaint();
}

// ---------------------------------------------------------------- the kind's editor

void EditDisplayGridParameters(TDisplayModule& module, const WideString& caption) {
    // A module that is not a grid is skipped silently. The dialog is made without an owner and
    // handed to RunModuleDialog with the caption.
    if (auto* grid = dynamic_cast<TDisplayGrid*>(&module))
        RunModuleDialog(new TDialogDisplayGridParameters(nullptr, grid), caption);
}
