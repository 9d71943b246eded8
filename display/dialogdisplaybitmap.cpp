/*
 * Builds the image module's parameters dialog, whose handlers edit the module while it stays on
 * screen. The constructor lays out the position group, the type box, the file box, the stretch
 * check and the two alignment boxes. It then fills them from the module and binds the handlers
 * only after that, so filling writes nothing back. Each handler copies one control into one module
 * field and invalidates the image. A new file name is taken only when it loads. The free editor
 * function opens the dialog modally, and only on an image module.
 */
#include "display/dialogdisplaybitmap.h"

#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxcomboboxtext.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "Common/Qxlib/utils/gui/qxlibpictures.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "display/displaybitmap.h"
#include "display/displaymediator.h"

#include <map>

using namespace platform;

namespace {

// Models of older versions store this for the maker logo; it shows as the
// maker-logo entry and stays as stored until an entry is picked.
constexpr int kOldMakerLogoType = 9999;

// Captions start at x 4, so a 130-wide caption ends at 134, leaving a 4 px gap before the controls
// at 138.
constexpr int kCaptionWidth = 130;
constexpr int kControlLeft = 138;
constexpr int kControlWidth = 130;

} // namespace

// Sorts before filtering, so the kept names keep the sorted order. The output list is emptied only
// after the folder is read. The list is indexed from 1 to Count().
void ListBitmapFiles(const WideString& folder, TQXList2<WideString>& names) {
    TQXList2<WideString> files;
    ListFolderFiles(folder, files);
    files.Sort();
    names.Clear();
    for (int i = 1; i <= files.Count(); ++i)
        if (FileExtensionOf(files.Get(i)) == u"bmp")
            names.Add(files.Get(i));
}

TDialogDisplayBitmapParameters::TDialogDisplayBitmapParameters(TComponent* owner,
                                                               TDisplayBitmap* module)
    : TDialogDisplayModule(owner, 292, 289), module_(module) {
    SetName("DialogDisplayBitmapParameters");
    AddPositionGroup(this, 8, 8);
    CBStretch = AddControl<TQXCheckBox>(this, this, 176, 24, 108, 17);

    GBDisplay = AddControl<TQXGroupBox>(this, this, 8, 136, 276, 106);
    // The rows are 22 px apart. The last 21-high box ends at 82 + 21 = 103, inside the 106-high
    // group.
    const int rows[] = {16, 38, 60, 82};
    LabelType = AddCaption(GBDisplay, 4, rows[0], kCaptionWidth);
    CBType = AddControl<TQXComboBox>(this, GBDisplay, kControlLeft, rows[0], kControlWidth, 21);
    LabelFile = AddCaption(GBDisplay, 4, rows[1], kCaptionWidth);
    CBFile = AddControl<TQXComboBoxText>(this, GBDisplay, kControlLeft, rows[1], kControlWidth, 21);
    LabelHzAlign = AddCaption(GBDisplay, 4, rows[2], kCaptionWidth);
    CBAlignHorz =
        AddControl<TQXComboBox>(this, GBDisplay, kControlLeft, rows[2], kControlWidth, 21);
    LabelVtAlign = AddCaption(GBDisplay, 4, rows[3], kCaptionWidth);
    CBAlignVert =
        AddControl<TQXComboBox>(this, GBDisplay, kControlLeft, rows[3], kControlWidth, 21);

    // Filled first: nothing reaches the module until the handlers are bound.
    std::map<int, WideString> keys;
    // The mediator's keys follow the dialog's three own entries in the type box.
    GetDisplayMediator()->GetBitmapContentKeys(keys);
    FillKeyBox(CBType,
               {{0, u"Image"},
                {TDisplayBitmap::MakerLogoType, u"MARLEK LOGO"},
                {TDisplayBitmap::UserLogosType, u"USER LOGO"}},
               keys);
    TQXList2<WideString> files;
    ListBitmapFiles(CurrentDirectory(), files);
    for (int i = 1; i <= files.Count(); ++i)
        CBFile->AddItem(files.Get(i));
    FillKeyBox(CBAlignHorz, HorizontalAlignmentEntries(), {});
    FillKeyBox(CBAlignVert,
               {{0, GetCommonMessageText(168, u"Haut")},
                {1, GetCommonMessageText(166, u"Centre")},
                {2, GetCommonMessageText(169, u"Bas")}},
               {});
    FillPosition(*module_->PaintBox());
    // The legacy 9999 is shown as the maker-logo entry, but the module keeps 9999 because
    // CBTypeChange is not bound yet. It is replaced only when the user picks an entry.
    CBType->SetValue(module_->DisplayType == kOldMakerLogoType ? TDisplayBitmap::MakerLogoType
                                                               : module_->DisplayType);
    CBFile->SetText(module_->PictureFile);
    CBStretch->SetChecked(module_->Stretch);
    CBAlignHorz->SetValue(module_->AlignHorz);
    CBAlignVert->SetValue(module_->AlignVert);

    // Binding after FillPosition keeps the edits' own fill from moving or resizing the paint box.
    BindPosition(*module_->PaintBox());
    // Bound only now, after every SetValue, SetText and SetChecked above, so the fill raises no
    // change into the module.
    CBType->OnChange = [this](TObject* sender) { CBTypeChange(sender); };
    CBFile->OnChange = [this](TObject* sender) { CBFileChange(sender); };
    CBStretch->OnClick = [this](TObject* sender) { CBStretchClick(sender); };
    CBAlignHorz->OnChange = [this](TObject* sender) { CBAlignHorzChange(sender); };
    CBAlignVert->OnChange = [this](TObject* sender) { CBAlignVertChange(sender); };

    AddOkButton(this, false, true);

    // Also translates the position group's width and height captions; its "X :" and "Y :" stay as
    // set.
    TranslatePosition();
    GBDisplay->SetCaption(GetMessageText("CommonDisplay", "Appearance", u"Apparence"));
    LabelType->SetCaption(Colon(GetCommonMessageText(603, u"Type de donnée")));
    LabelFile->SetCaption(Colon(GetCommonMessageText(100, u"Fichier")));
    CBStretch->SetCaption(GetMessageText("CommonDisplay", "AutoScale", u"Mise à l'échelle"));
    LabelHzAlign->SetCaption(
        Colon(GetMessageText("CommonDisplay", "HzAlign", u"Alignement Horizontal")));
    LabelVtAlign->SetCaption(
        Colon(GetMessageText("CommonDisplay", "VtAlign", u"Alignement Vertical")));
}

void TDialogDisplayBitmapParameters::CBTypeChange(TObject*) {
    module_->DisplayType = CBType->GetValue();
    module_->InvalidateImage();
}

void TDialogDisplayBitmapParameters::CBFileChange(TObject*) {
    // The typed text is stored on every keystroke, even when it names no file yet. The picture is
    // reloaded only when the name is non-empty and loads from the start folder; otherwise the last
    // picture stays.
    module_->PictureFile = CBFile->Text();
    // A name that reaches no readable picture yet leaves the picture shown.
    if (!module_->PictureFile.empty() &&
        LoadPictureToBitmap(module_->Picture(), CurrentDirectory() + module_->PictureFile))
        module_->InvalidateImage();
}

void TDialogDisplayBitmapParameters::CBStretchClick(TObject*) {
    module_->Stretch = CBStretch->Checked();
    module_->InvalidateImage();
}

void TDialogDisplayBitmapParameters::CBAlignHorzChange(TObject*) {
    module_->AlignHorz = CBAlignHorz->GetValue();
    module_->InvalidateImage();
}

void TDialogDisplayBitmapParameters::CBAlignVertChange(TObject*) {
    module_->AlignVert = CBAlignVert->GetValue();
    module_->InvalidateImage();
}

void EditDisplayBitmapParameters(TDisplayModule& module, const WideString& caption) {
    // Any other module kind is ignored without a dialog. The dialog has no owner; RunModuleDialog
    // deletes it when it closes.
    if (auto* image = dynamic_cast<TDisplayBitmap*>(&module))
        RunModuleDialog(new TDialogDisplayBitmapParameters(nullptr, image), caption);
}
