/*
 * Implements the progress box: a fixed-size, stay-on-top dialog form whose client area holds a
 * 0..100 bar and two labels docked right, one for the percentage and one for the count. DoShow
 * disables the control the box works for and remembers it in blocked_. The destructor re-enables
 * and raises only that control, then restores the default cursor. SetMax and SetPosition both end
 * in Refresh, which rewrites the labels and processes pending messages, so the window repaints
 * inside the caller's loop.
 */
#include "Common/Qxlib/dialogs/qxdialogprogress.h"

#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/dialogs/qxdialogrules.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "platform/gui/comctrls.h"

#include <string>

using namespace platform;

namespace {

// Each label is docked to the right edge at a fixed width; the bar, aligned to the client area,
// fills the rest.
TQXLabelInfo* AddLabel(TQXDialogProgress* box, int width) {
    auto* label = new TQXLabelInfo(box);
    label->SetParent(box);
    label->SetAlign(alRight);
    label->SetWidth(width);
    return label;
}

} // namespace

TQXDialogProgress::TQXDialogProgress(TControl* disabledControl, bool showNumber, bool systemMenu)
    : TForm(nullptr), DisabledControl(disabledControl) {
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    (void)systemMenu; // the box always has its system menu
    SetFormStyle(fsStayOnTop);
    TForm::SetPosition(poScreenCenter); // the form's place; SetPosition below is the bar's
    SetCursor(crHourGlass);
    SetCaption(u"...");
    SetClientWidth(345);
    SetClientHeight(36);

    LabelPerCent = AddLabel(this, 36);
    LabelNumber = AddLabel(this, 37);
    LabelNumber->SetVisible(showNumber);
    ProgressBar = new TProgressBar(this);
    ProgressBar->SetParent(this);
    ProgressBar->SetAlign(alClient);
    ProgressBar->SetMin(0);
    ProgressBar->SetMax(100);
    ProgressBar->SetSmooth(true);
}

TQXDialogProgress::~TQXDialogProgress() {
    Screen()->SetCursor(crDefault);
    // Empty when DoShow found nothing to disable or found the control already disabled. A control
    // disabled by someone else is therefore left disabled.
    if (TControl* control = blocked_.Get()) {
        control->SetEnabled(true);
        control->BringToFront();
    }
}

void TQXDialogProgress::DoShow() {
    TForm::DoShow();
    TControl* control = DisabledControl.Get();
    // With no control given, the innermost modal form is blocked, else the main form.
    if (!control)
        control = Application()->ActiveModalForm() ? Application()->ActiveModalForm()
                                                   : Application()->MainForm();
    // Only what this box disabled is enabled again at the end.
    if (control && control != this && control->Enabled()) {
        control->SetEnabled(false);
        blocked_ = control;
    }
    // Set again on each show, because the form's own cursor covers only the box itself.
    Screen()->SetCursor(crHourGlass);
}

void TQXDialogProgress::SetMax(int32_t n) {
    ProgressBar->SetMax(n);
    Refresh();
}

void TQXDialogProgress::SetPosition(int32_t n) {
    ProgressBar->SetPosition(n);
    Refresh();
}

void TQXDialogProgress::Refresh() {
    // With a maximum of 0 the labels keep their last captions. For example, position 37 of 200
    // gives 3700 / 200 = 18, shown as "18%".
    if (std::optional<int> percent = ProgressPercent(ProgressBar->Position(), ProgressBar->Max())) {
        LabelPerCent->SetCaption(DecimalWide(*percent) + u"%");
        if (LabelNumber->Visible())
            LabelNumber->SetCaption(DecimalWide(ProgressBar->Position()));
    }
    // Runs on every update even without a new percentage, so each step of the caller lets the user
    // interface repaint.
    Application()->ProcessMessages();
}
