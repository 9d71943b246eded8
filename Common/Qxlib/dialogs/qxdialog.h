#pragma once
// TQXDialog: the root of the program's dialogs. It fits its size to the
// screen, builds the standard Ok button or Ok and Cancel pair, ends the
// dialog on Esc through an application-wide key hook, and runs in the
// stay-on-top mode that ShowDialogModal may choose.
//
// Results: Ok 1, the Cancel button 3, Esc 1 after AddOkButton and 2 after
// AddOkCancelButtons; callers treat 1 as accepted and anything else as not.

#include "Common/Qxlib/containers/qxsmartptr.h"
#include "platform/gui/forms.h"

#include <cstdint>

class TQXButton;
namespace platform {
class TPngImage;
}

class TQXDialog : public platform::TForm {
public:
    TQXDialog(platform::TComponent* owner, bool fitWidth, bool fitHeight);
    ~TQXDialog() override;

    // The Ok button at the bottom right of the parent (the dialog or one of
    // its panels); Esc then gives 1 when escCloses. Nothing without a parent.
    void AddOkButton(platform::TWinControl* parent, bool isDefault, bool escCloses);
    // Ok and Cancel at the bottom right of the parent; Esc then gives 2 when
    // escCancels. Nothing without a parent.
    void AddOkCancelButtons(platform::TWinControl* parent, bool okIsDefault, bool escCancels);
    // The click of the standard buttons (and of other buttons that close a
    // dialog): the button's modal result ends a modal run; in stay-on-top
    // mode the dialog closes.
    void DefaultBtnClick(platform::TObject* sender);

    void SetStayOnTopMode(bool on) override { StayOnTop = on; }
    // Keys of the dialog's own, seen by the key hook before its Esc test.
    virtual void DoShortCut(uint16_t key, bool& handled);
    // The key hook stops acting: no Esc, no DoShortCut.
    virtual void DisableShortCuts();

    // The error box of a failed save, with the database's message.
    void ShowSaveError(const WideString& detail);
    // The warning that the parameters changed under the dialog.
    void WarnParametersChanged();

protected:
    // For the dialogs of the toolkit: the client size of their design, set
    // before the size is fitted to the screen.
    TQXDialog(platform::TComponent* owner, bool fitWidth, bool fitHeight, int designClientWidth,
              int designClientHeight);

    SmartPtr<platform::TApplicationEvents> ShortCutEvents;
    TQXButton* DefaultBtnOk = nullptr;
    TQXButton* DefaultBtnCancel = nullptr;
    bool EscEnabled = false;
    int32_t EscResult = 0;
    bool ShortCutsDisabled = false;
    bool StayOnTop = false;

private:
    void ApplicationEventsShortCut(platform::TWMKey& message, bool& handled);
    TQXButton* AddModalButton(platform::TWinControl* parent, int rightOffset, int captionNumber,
                              const WideString& caption, int modalResult,
                              const platform::TPngImage& picture);
};

// The base of the parameter dialogs.
class TQXDialogParameters : public TQXDialog {
public:
    TQXDialogParameters(platform::TComponent* owner, int32_t tag, bool fitWidth, bool fitHeight);

    // Hooks of the parameter dialogs; the base does nothing.
    virtual void LoadValues() {}
    virtual void SaveValues() {}
    virtual int CheckValues() { return 0; }
};

// The pictures of the standard Ok and Cancel buttons (21 x 21); either
// pointer may be null.
void GetDialogButtonImages(platform::TPngImage* ok, platform::TPngImage* cancel);
