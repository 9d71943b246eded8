/*
 * Shows a dialog either as a plain modal run or as a stay-on-top window pumped by a local message
 * loop, with a scoped guard keeping the owner disabled until any exit.
 */
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"

#include "Common/Qxlib/utils/qxlibparameters.h"

using namespace platform;

namespace {

// Disables a control for its lifetime (unless the control goes away first).
class TDisabledWhileShown {
public:
    explicit TDisabledWhileShown(TControl* control) : control_(control) {
        if (control)
            control->SetEnabled(false);
    }
    ~TDisabledWhileShown() {
        // The guard enables the control again only while the reference still holds it, so a
        // control destroyed during the dialog is not touched.
        if (TControl* c = control_.Get())
            c->SetEnabled(true);
    }
    TDisabledWhileShown(const TDisabledWhileShown&) = delete;
    TDisabledWhileShown& operator=(const TDisabledWhileShown&) = delete;

private:
    TComponentRef<TControl> control_;
};

} // namespace

int ShowDialogModal(TControl* owner, TCustomForm* form) {
    if (!form)
        return mrNone;
    TQXParameters* parameters = GetQXParameters();
    bool stayOnTop = parameters && parameters->IsStayOnTopMode();
    form->SetStayOnTopMode(stayOnTop);
    if (!stayOnTop)
        return form->ShowModal();

    // The reference shows whether the form was destroyed inside the loop; after that the form
    // pointer is read only while the reference still holds it.
    TComponentRef<TCustomForm> ref(form);
    form->SetPopupParent(nullptr);
    form->SetPopupMode(pmExplicit);
    form->SetFormStyle(fsStayOnTop);
    TModalScope scope(form);
    form->Show();
    TDisabledWhileShown disabled(owner ? owner : Application()->MainForm());
    while (ref.Get() && form->Visible() && !Application()->Terminated())
        Application()->HandleMessage();
    // A form freed during the loop answers mrNone.
    return ref.Get() ? form->ModalResult() : mrNone;
}
