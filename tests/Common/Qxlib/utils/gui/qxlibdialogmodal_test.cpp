/*
 * Tests ShowDialogModal against a dialog that records the stay-on-top answer and a parameters
 * object installed globally. With no parameters, or parameters answering no, the dialog runs as an
 * ordinary modal form and is told stay-on-top is off. With a yes, the dialog is shown stay-on-top
 * in explicit popup mode without a modal run, and its owner, or else the application main form,
 * stays disabled until the dialog closes. OnNextModal lets each test act from inside the run, by
 * clicking the button or the close box.
 */
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "Common/Qxlib/utils/qxlibparameters.h"
#include "platform/gui/stdctrls.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using namespace guitest;

namespace {

// A dialog that remembers the stay-on-top answer and, like the library's
// dialogs, closes itself from its button when it floats on top.
class RecordingDialog : public TForm {
public:
    // The button carries mrOk, so a modal run ends with that result on click; on top there is no
    // modal run, so the click handler has to close the form itself.
    RecordingDialog() : TForm(nullptr) {
        ok = new TButton(this);
        ok->SetParent(this);
        ok->SetModalResult(mrOk);
        ok->OnClick = [this](TObject*) {
            if (stayOnTop)
                Close();
        };
    }
    // Counted so the tests can check that each ShowDialogModal call sets the mode exactly once.
    void SetStayOnTopMode(bool on) override {
        stayOnTop = on;
        ++calls;
    }
    TButton* ok;
    bool stayOnTop = false;
    int calls = 0;
};

// Installed as the global parameters for its lifetime; it must go out of scope before the next
// test, whose first check expects none installed.
class Parameters : public TQXParameters {
public:
    explicit Parameters(bool onTop) : onTop_(onTop) { SetQXParameters(this); }
    ~Parameters() override { SetQXParameters(nullptr); }
    TQXDbParameters* GetSettings() override { return nullptr; }
    bool IsStayOnTopMode() override { return onTop_; }

private:
    bool onTop_;
};

} // namespace

TEST(ShowDialogModal, WithoutParametersAPlainModalRun) {
    ASSERT_EQ(GetQXParameters(), nullptr);
    RecordingDialog dialog;
    OnNextModal([&](TCustomForm* f) {
        EXPECT_TRUE(f->Modal());
        dialog.ok->Click();
    });
    EXPECT_EQ(ShowDialogModal(nullptr, &dialog), mrOk);
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_FALSE(dialog.stayOnTop);
    // A null dialog is not shown and answers mrNone.
    EXPECT_EQ(ShowDialogModal(nullptr, nullptr), mrNone);
}

TEST(ShowDialogModal, ParametersAnsweringNoKeepTheModalRun) {
    Parameters parameters(false);
    RecordingDialog dialog;
    OnNextModal([&](TCustomForm*) { PressKey(dialog.ok, VK_RETURN); });
    EXPECT_EQ(ShowDialogModal(nullptr, &dialog), mrOk);
    EXPECT_FALSE(dialog.stayOnTop);
}

TEST(ShowDialogModal, StayOnTopRunsALocalLoopWithTheOwnerDisabled) {
    Parameters parameters(true);
    TForm owner(nullptr);
    owner.Show();
    RecordingDialog dialog;
    bool ownerEnabledMeanwhile = true;
    OnNextModal([&](TCustomForm* f) {
        EXPECT_EQ(f, &dialog);
        EXPECT_FALSE(f->Modal()); // no modal run of its own
        EXPECT_EQ(f->FormStyle(), fsStayOnTop);
        EXPECT_EQ(f->PopupMode(), pmExplicit);
        ownerEnabledMeanwhile = owner.Enabled();
        dialog.ok->Click();
    });
    EXPECT_EQ(ShowDialogModal(&owner, &dialog), mrOk);
    EXPECT_TRUE(dialog.stayOnTop);
    // The owner is disabled while the dialog is up and enabled again after it closes.
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_TRUE(owner.Enabled());
    EXPECT_FALSE(dialog.Visible());
    owner.Hide();
}

TEST(ShowDialogModal, StayOnTopWithoutOwnerDisablesTheMainForm) {
    Parameters parameters(true);
    TForm mainForm(nullptr);
    Application()->SetMainForm(&mainForm);
    RecordingDialog dialog;
    bool mainEnabledMeanwhile = true;
    OnNextModal([&](TCustomForm*) {
        mainEnabledMeanwhile = mainForm.Enabled();
        ClickCloseBox(&dialog); // the close box: hidden, result as it stands
    });
    // No button was clicked, so the result is still mrNone.
    EXPECT_EQ(ShowDialogModal(nullptr, &dialog), mrNone);
    EXPECT_FALSE(mainEnabledMeanwhile);
    EXPECT_TRUE(mainForm.Enabled());
    // The main form lives on the stack, so it is cleared before the test returns and the pointer
    // is destroyed.
    Application()->SetMainForm(nullptr);
}
