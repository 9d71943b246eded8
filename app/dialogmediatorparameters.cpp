/*
 * Builds the nation-flags group below the base setup dialog's groups and acts as the view of a
 * flag-package download. The folder button and the download menu fill the edit field. A menu item
 * looks up its package by file name and hands it, with the field's folder, to a
 * TFlagsPackageDownload, which calls back SetBusy, ShowProgress, ShowFinalSize, HideProgress and
 * ProcessEvents on this dialog. While busy, SetModalResult and CloseQuery refuse any end of the
 * modal run.
 */
#include "app/dialogmediatorparameters.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/controls/qxpopupmenu.h"
#include "Common/Qxlib/controls/qxspeedbutton.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "platform/gui/menus.h"

using namespace platform;

TDialogMediatorParameters::TDialogMediatorParameters(TComponent* owner)
    : TDialogMainFormParameters(owner) {
    SetName("DialogMediatorParameters");
    // InsertGroupRoom must run before the group is placed: it moves the base dialog's lower groups
    // aside and answers the top where the 56-pixel group fits.
    const int top = InsertGroupRoom(56);
    GB3 = AddControl<TQXGroupBox>(this, this, 8, top, 432, 56);
    EditFlagsDirectory = AddControl<TQXEditAlpha>(this, GB3, 12, 22, 200, 21);
    BtnFlagsDirectory = AddControl<TQXButton>(this, GB3, 216, 21, 30, 23);
    BtnFlagsDirectory->SetCaption(u"...");
    BtnDownloadFlags = AddControl<TQXSpeedButton>(this, GB3, 252, 18, 170, 28);
    // The label takes exactly the button's rectangle, so whenever it is shown it covers the
    // button.
    LabelDownload = AddControl<TQXLabelInfo>(this, GB3, 252, 18, 170, 28);
    LabelDownload->SetLightColor(clLime);
    LabelDownload->Hide();
    // The items' captions are the package file names that their click handlers look up.
    QXPopupMenu1 = new TQXPopupMenu(this);
    FlagsCIOzip1 = new TMenuItem(this);
    FlagsCIOzip1->SetCaption(u"FlagsCIO.zip");
    FlagsCIOTextzip1 = new TMenuItem(this);
    FlagsCIOTextzip1->SetCaption(u"FlagsCIOText.zip");
    QXPopupMenu1->Items()->Add(FlagsCIOzip1);
    QXPopupMenu1->Items()->Add(FlagsCIOTextzip1);

    BtnFlagsDirectory->OnClick = [this](TObject* sender) { BtnFlagsDirectoryClick(sender); };
    BtnDownloadFlags->OnClick = [this](TObject* sender) { BtnDownloadFlagsClick(sender); };
    FlagsCIOzip1->OnClick = [this](TObject* sender) { FlagsCIOzip1Click(sender); };
    FlagsCIOTextzip1->OnClick = [this](TObject* sender) { FlagsCIOTextzip1Click(sender); };
    // The base constructor's call found GB3 null and returned early, so this call is the one that
    // sets the new captions.
    TranslateExtraCaptions();
}

void TDialogMediatorParameters::TranslateExtraCaptions() {
    // The base constructor translates before this dialog's controls exist.
    if (!GB3)
        return;
    GB3->SetCaption(
        GetMessageText("Panovis", "001", u"Fichiers .bmp pour les nations (facultatif)"));
    BtnDownloadFlags->SetCaption(GetMessageText("Panovis", "002", u"Télécharger nos drapeaux"));
}

void TDialogMediatorParameters::BtnFlagsDirectoryClick(TObject*) {
    // The chooser starts from the folder in the field, and its answer replaces the field's text.
    EditFlagsDirectory->SetText(SelectFolder(EditFlagsDirectory->Text()));
}

void TDialogMediatorParameters::BtnDownloadFlagsClick(TObject*) {
    // The field names the folder the package will land in before an item is
    // chosen.
    EditFlagsDirectory->SetText(FlagsFolderOrDefault(EditFlagsDirectory->Text()));
    // Point (0, Height) in the button's client coordinates is its lower left corner, so the menu
    // opens just below the button.
    const TPoint at = BtnDownloadFlags->ClientToScreen(TPoint{0, BtnDownloadFlags->Height()});
    QXPopupMenu1->Popup(at.x, at.y);
}

void TDialogMediatorParameters::FlagsCIOzip1Click(TObject*) {
    // The package is found by the same file name the item shows; the download's outcome is dropped
    // here.
    DownloadFlagsPackage(*FindFlagsPackage("FlagsCIO.zip"));
}

void TDialogMediatorParameters::FlagsCIOTextzip1Click(TObject*) {
    DownloadFlagsPackage(*FindFlagsPackage("FlagsCIOText.zip"));
}

TFlagsDownloadOutcome
TDialogMediatorParameters::DownloadFlagsPackage(const TFlagsPackage& package) {
    // A fresh download object per choice, with this dialog as its view; the folder is read from
    // the field at the moment of the choice.
    TFlagsPackageDownload download(*this);
    return download.DownloadFlagsPackage(package, EditFlagsDirectory->Text());
}

void TDialogMediatorParameters::SetModalResult(int result) {
    // While busy only mrNone passes, so neither a button nor a key can end the modal run during a
    // transfer.
    if (busy_ && result != mrNone)
        return;
    TDialogMainFormParameters::SetModalResult(result);
}

bool TDialogMediatorParameters::CloseQuery() {
    // While busy the base's query is not even asked, so the close box does nothing.
    return !busy_ && TDialogMainFormParameters::CloseQuery();
}

void TDialogMediatorParameters::SetFolderText(const WideString& folder) {
    EditFlagsDirectory->SetText(folder);
}

// The dialog's keys stop with it: Esc would otherwise end the modal run as
// soon as the transfer returns.
void TDialogMediatorParameters::SetBusy(bool busy) {
    // A repeated state is a no-op; without this check a second SetBusy(true) would store the
    // already cleared EscEnabled (false) in escEnabledBefore_, and Esc would stay off after the
    // transfer.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy) {
        escEnabledBefore_ = EscEnabled;
        EscEnabled = false;
    } else {
        EscEnabled = escEnabledBefore_;
    }
    // Shortcuts stay off for the same span, and disabling the whole dialog keeps the mouse off its
    // controls while ProcessEvents still lets the display run.
    ShortCutsDisabled = busy;
    SetEnabled(!busy);
}

void TDialogMediatorParameters::ShowProgress(const WideString& caption) {
    // The light stays off while progress text shows; ShowFinalSize turns it on in lime or red.
    LabelDownload->SetLight(false);
    LabelDownload->Show();
    LabelDownload->SetCaption(caption);
}

void TDialogMediatorParameters::ShowFinalSize(const WideString& caption, bool lime) {
    LabelDownload->SetCaption(caption);
    LabelDownload->SetLightColor(lime ? clLime : clRed);
    LabelDownload->SetLight(true);
    LabelDownload->Show();
}

void TDialogMediatorParameters::HideProgress() { LabelDownload->Hide(); }

// Pumps pending events so the main window's timer keeps refreshing the display and the label
// repaints during the transfer.
void TDialogMediatorParameters::ProcessEvents() { Application()->ProcessMessages(); }

int RunMediatorParametersDialog(const WideString& title, WideString& flagsDirectory) {
    // Without a component owner, the smart pointer alone owns the dialog, which is deleted when
    // this function returns.
    SmartPtr<TDialogMediatorParameters> dialog(new TDialogMediatorParameters(nullptr));
    dialog->SetCaption(title);
    dialog->EditFlagsDirectory->SetText(flagsDirectory);
    const int result = ShowDialogModal(nullptr, dialog.get());
    // Read back whatever the result, so a folder changed and then left with Esc still reaches the
    // caller.
    flagsDirectory = dialog->EditFlagsDirectory->Text();
    return result;
}
