/*
 * Builds the parameters dialog for a text module: the label's position, alignment, background
 * colour, font and font colour, and which data it shows along with its fixed text. The constructor
 * fills every control from the label and the module, then binds the handlers, so filling cannot
 * write back. The font and font colour editors share one callback: it copies the font onto the
 * label, records the size in FontSize and forces a refit. Alignment and data-type changes also
 * force a refit. A background change also updates the font editor's preview background.
 * EditDisplayTextParameters opens the dialog only for a TDisplayText.
 */
#include "display/dialogdisplaytext.h"

#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditcolor.h"
#include "Common/Qxlib/controls/qxeditfont.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "display/displaymediator.h"
#include "display/displaytext.h"

#include <map>

using namespace platform;

namespace {

// The alignment box's order: left, centre, right.
int AlignmentItem(TAlignment alignment) {
    switch (alignment) {
    case taCenter:
        return 1;
    case taRightJustify:
        return 2;
    default:
        return 0;
    }
}

// Reverses AlignmentItem. Any item other than 1 or 2 gives left alignment.
TAlignment ItemAlignment(int item) {
    switch (item) {
    case 1:
        return taCenter;
    case 2:
        return taRightJustify;
    default:
        return taLeftJustify;
    }
}

} // namespace

TDialogDisplayTextParameters::TDialogDisplayTextParameters(TComponent* owner, TDisplayText* module)
    : TDialogDisplayModule(owner, 435, 291), module_(module) {
    SetName("DialogDisplayTextParameters");
    AddPositionGroup(this, 8, 8);
    // The alignment row sits in the left column under the position group. The appearance group
    // takes the right column from x 176.
    LabelAlignment = AddCaption(this, 8, 140, 64);
    CBAlign = AddControl<TQXComboBox>(this, this, 76, 140, 92, 21);

    GBDisplay = AddControl<TQXGroupBox>(this, this, 176, 8, 251, 124);
    LabelBkColour = AddCaption(GBDisplay, 4, 20, 96);
    EditBkColor = AddControl<TQXEditColor>(this, GBDisplay, 104, 20, 140, 21);
    LabelFont = AddCaption(GBDisplay, 4, 50, 96);
    // The font editor is 25 tall. The font colour edit sits below it at y 80, with no caption of
    // its own.
    EditFont = AddControl<TQXEditFont>(this, GBDisplay, 104, 48, 140, 25);
    EditFontColor = AddControl<TQXEditColor>(this, GBDisplay, 104, 80, 140, 21);

    // The data group spans the dialog's width below both columns.
    GBData = AddControl<TQXGroupBox>(this, this, 8, 168, 419, 72);
    CBData = AddControl<TQXComboBox>(this, GBData, 12, 18, 220, 21);
    LabelFixedText = AddCaption(GBData, 8, 44, 80);
    EditText = AddControl<TQXEditAlpha>(this, GBData, 92, 44, 311, 21);

    // Filled first: nothing reaches the module until the handlers are bound.
    TLabel* label = module_->Label();
    FillPosition(*label);
    FillKeyBox(CBAlign, HorizontalAlignmentEntries(), {});
    CBAlign->SetValue(AlignmentItem(label->Alignment()));
    EditBkColor->SetEditColor(label->Color());
    EditFont->SetEditFont(label->Font());
    // The font editor previews the text on the label's current background.
    EditFont->SetColorBk(EditBkColor->EditColor());
    // The colour edit takes the font's own colour, not the label's background.
    EditFontColor->SetEditColor(EditFont->GetEditFont()->Color());
    std::map<int, WideString> keys;
    GetDisplayMediator()->GetTextContentKeys(keys);
    // Entry 0 is the fixed text and UserTextType is the user text. The mediator's text-content
    // keys follow them.
    FillKeyBox(CBData, {{0, u"Fixed text"}, {TDisplayText::UserTextType, u"User text"}}, keys);
    CBData->SetValue(module_->DisplayType);
    // Filled from the label's caption whatever DisplayType is chosen.
    EditText->SetText(label->Caption());

    BindPosition(*label);
    CBAlign->OnSelect = [this](TObject* sender) { CBAlignSelect(sender); };
    EditBkColor->OnChange = [this](TObject* sender) { EditBkColorChange(sender); };
    BindFontEditors(EditFont, EditFontColor, [this](const TFont& font) {
        TLabel* shown = module_->Label();
        shown->Font()->Assign(font);
        // FontSize takes the label's new size, so the next fit starts from the size just picked.
        module_->FontSize = shown->Font()->Size();
        // A live text shrinks from the new size at the next tick.
        module_->ForceFit();
    });
    CBData->OnSelect = [this](TObject* sender) { CBDataSelect(sender); };
    EditText->OnChange = [this](TObject* sender) { EditTextChange(sender); };

    AddOkButton(this, false, true);

    TranslatePosition();
    LabelAlignment->SetCaption(Colon(GetCommonMessageText(164, u"Alignement")));
    GBDisplay->SetCaption(GetMessageText("CommonDisplay", "Appearance", u"Apparence"));
    LabelBkColour->SetCaption(Colon(GetCommonMessageText(192, u"Couleur de fond")));
    LabelFont->SetCaption(Colon(GetCommonMessageText(50, u"Police")));
    GBData->SetCaption(GetCommonMessageText(322, u"Type de donnée"));
    LabelFixedText->SetCaption(Colon(GetMessageText("CommonScoreboard", "109", u"Texte fixe")));
}

void TDialogDisplayTextParameters::CBAlignSelect(TObject*) {
    // A change of alignment can change the fit, so it is forced.
    module_->Label()->SetAlignment(ItemAlignment(CBAlign->GetValue()));
    module_->ForceFit();
}

void TDialogDisplayTextParameters::EditBkColorChange(TObject*) {
    module_->Label()->SetColor(EditBkColor->EditColor());
    // Keeps the font editor's preview background in step with the label.
    EditFont->SetColorBk(EditBkColor->EditColor());
}

void TDialogDisplayTextParameters::CBDataSelect(TObject*) {
    // The new data type changes the label's content, so the next tick refits it.
    module_->DisplayType = CBData->GetValue();
    module_->ForceFit();
}

void TDialogDisplayTextParameters::EditTextChange(TObject*) {
    // Every change to the edit writes the label's caption at once.
    module_->Label()->SetCaption(EditText->Text());
}

void EditDisplayTextParameters(TDisplayModule& module, const WideString& caption) {
    // Only a TDisplayText opens the dialog; any other module does nothing.
    if (auto* text = dynamic_cast<TDisplayText*>(&module))
        RunModuleDialog(new TDialogDisplayTextParameters(nullptr, text), caption);
}
