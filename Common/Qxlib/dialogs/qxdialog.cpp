/*
 * Implements the dialog base. The constructor sets the design font and client size, installs an
 * application-wide shortcut hook that forwards to ApplicationEventsShortCut, and then fits the
 * size to the screen when asked. AddOkButton and AddOkCancelButtons build the standard buttons
 * through AddModalButton and choose what Esc answers. Both the click handler and the hook close
 * the dialog explicitly in stay-on-top mode, where no modal run ends it. The message helpers show
 * numbered common texts.
 */
#include "Common/Qxlib/dialogs/qxdialog.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxpictures.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "Common/Qxlib/dialogs/qxdialogrules.h"
#include "Common/Qxlib/utils/qxlibmsg.h"

using namespace platform;

namespace {

// Loads into a local picture and assigns it to the caller's picture.
void AssignStockPicture(TQXStockPicture which, TPngImage* to) {
    TPngImage picture;
    LoadStockPicture(which, picture);
    to->Assign(picture);
}

} // namespace

void GetDialogButtonImages(TPngImage* ok, TPngImage* cancel) {
    if (ok)
        AssignStockPicture(TQXStockPicture::Ok, ok);
    if (cancel)
        AssignStockPicture(TQXStockPicture::Cancel, cancel);
}

TQXDialog::TQXDialog(TComponent* owner, bool fitWidth, bool fitHeight)
    : TQXDialog(owner, fitWidth, fitHeight, 342, 267) {}

TQXDialog::TQXDialog(TComponent* owner, bool fitWidth, bool fitHeight, int designClientWidth,
                     int designClientHeight)
    : TForm(owner) {
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    // The design size is set first, so the screen fitting below replaces it when asked.
    SetClientWidth(designClientWidth);
    SetClientHeight(designClientHeight);

    // The hook is created without an owner; this field holds it, and the destructor resets it
    // before anything else.
    ShortCutEvents = SmartPtr<TApplicationEvents>(new TApplicationEvents(nullptr));
    ShortCutEvents->OnShortCut = [this](TWMKey& message, bool& handled) {
        ApplicationEventsShortCut(message, handled);
    };
    if (fitWidth)
        SetWidth(FittedDialogWidth(Screen()->Width()));
    if (fitHeight)
        SetHeight(FittedDialogHeight(Screen()->Height()));
}

// The hook goes first, so that no key reaches a half-destroyed dialog.
TQXDialog::~TQXDialog() { ShortCutEvents = SmartPtr<TApplicationEvents>(); }

TQXButton* TQXDialog::AddModalButton(TWinControl* parent, int rightOffset, int captionNumber,
                                     const WideString& caption, int modalResult,
                                     const TPngImage& picture) {
    // Placed from the parent's client size, 100 x 30 and 44 pixels above the bottom. In a 342-wide
    // client, Ok of the pair sits at 110 and Cancel at 218, 8 pixels apart. The caption is the
    // numbered common text, with the caller's default.
    TQXButton* button =
        AddButton(parent, parent, parent->ClientWidth() - rightOffset, parent->ClientHeight() - 44,
                  100, 30, GetCommonMessageText(captionNumber, caption));
    // The anchors keep the button in the bottom-right corner when the parent resizes.
    button->SetAnchors(akRight | akBottom);
    button->SetModalResult(modalResult);
    button->OnClick = [this](TObject* sender) { DefaultBtnClick(sender); };
    button->SetPngImage(&picture);
    return button;
}

void TQXDialog::AddOkButton(TWinControl* parent, bool isDefault, bool escCloses) {
    if (!parent)
        return;
    TPngImage ok;
    GetDialogButtonImages(&ok, nullptr);
    // A lone Ok takes the slot that Cancel has in the pair.
    DefaultBtnOk = AddModalButton(parent, 124, 1, u"Ok", mrOk, ok);
    DefaultBtnOk->SetDefault(isDefault);
    EscEnabled = escCloses;
    EscResult = mrOk;
}

void TQXDialog::AddOkCancelButtons(TWinControl* parent, bool okIsDefault, bool escCancels) {
    if (!parent)
        return;
    TPngImage ok, cancel;
    GetDialogButtonImages(&ok, &cancel);
    DefaultBtnOk = AddModalButton(parent, 232, 1, u"Ok", mrOk, ok);
    DefaultBtnOk->SetName("DefaultBtnOk");
    DefaultBtnOk->SetDefault(okIsDefault);
    // The Cancel button answers 3, which no caller takes for acceptance.
    DefaultBtnCancel = AddModalButton(parent, 124, 2, u"Annuler", 3, cancel);
    DefaultBtnCancel->SetName("DefaultBtnCancel");
    EscEnabled = escCancels;
    EscResult = mrCancel;
}

void TQXDialog::DefaultBtnClick(TObject*) {
    // Stay-on-top mode has no modal run, so the dialog must close itself. Otherwise CloseQuery
    // runs the form's close checks while the modal result ends the run.
    if (StayOnTop)
        Close();
    else
        CloseQuery(); // the button's modal result already ends the modal run
}

// The base dialog has no keys of its own.
void TQXDialog::DoShortCut(uint16_t, bool&) {}

void TQXDialog::DisableShortCuts() { ShortCutsDisabled = true; }

// Acts only while this dialog is the innermost modal window: a message box
// or another dialog shown over it keeps its keys, and a dialog that is merely
// visible lets them pass to the older listeners.
void TQXDialog::ApplicationEventsShortCut(TWMKey& message, bool& handled) {
    if (ShortCutsDisabled || !Visible() || Application()->ActiveModalForm() != this)
        return;
    // handled is cleared so that DoShortCut alone decides it. The Esc test below runs whatever it
    // says.
    handled = false;
    DoShortCut(message.CharCode, handled);
    if (EscEnabled && message.CharCode == VK_ESCAPE) {
        SetModalResult(EscResult);
        // Without a modal run the result alone ends nothing.
        if (StayOnTop)
            Close();
    }
    // Once this dialog has acted on a key, no later application-events listener receives it.
    ShortCutEvents->CancelDispatch();
}

void TQXDialog::ShowSaveError(const WideString& detail) {
    // The detail is appended after the lookup, so it is shown untranslated.
    MsgError(GetCommonMessageText(
                 801, u"Problème avec la base de donnée lors de la sauvegarde des valeurs.") +
             u" (" + detail + u")");
}

void TQXDialog::WarnParametersChanged() {
    MsgWarning(GetCommonMessageText(802, u"Les paramètres ont changés. Cliquer sur Ok pour valider "
                                         u"vos modifications ou sur Annuler pour annuler les "
                                         u"modifications."));
}

TQXDialogParameters::TQXDialogParameters(TComponent* owner, int32_t tag, bool fitWidth,
                                         bool fitHeight)
    : TQXDialog(owner, fitWidth, fitHeight, 380, 323) {
    Tag = tag;
}
