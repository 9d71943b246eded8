/*
 * Tests of the base dialog TQXDialog: its sizing against the screen, the Ok and Cancel buttons its
 * builders add, the modal results of clicks, Esc and Enter, and how it takes keyboard shortcuts
 * ahead of other application listeners. TestDialog exposes the protected button and Esc state and
 * logs each DoShortCut call, so tests can see the order of key handling. RunDialog queues an
 * action before ShowDialogModal blocks, so the action runs inside the modal loop and must end it,
 * by a click, a key or a modal result, for the call to return.
 */
#include "Common/Qxlib/dialogs/qxdialog.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/dialogs/qxdialogmsg.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "platform/gui/extctrls.h"
#include "tests/Common/Qxlib/dialogs/stay_on_top_parameters.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/scripted_message_boxes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform;

namespace {

// A dialog that shows what the base keeps and records its DoShortCut calls.
class TestDialog : public TQXDialog {
public:
    // The two flags choose whether width and height are fitted to the screen at construction,
    // which is why tests set the screen size provider before making the dialog.
    TestDialog(bool fitWidth = false, bool fitHeight = false)
        : TQXDialog(nullptr, fitWidth, fitHeight) {}
    TQXButton* Ok() const { return DefaultBtnOk; }
    TQXButton* Cancel() const { return DefaultBtnCancel; }
    bool EscOn() const { return EscEnabled; }
    int Esc() const { return EscResult; }

    // It leaves handled untouched and does not call the base; the logged result shows when it runs
    // relative to the modal result being set.
    void DoShortCut(uint16_t key, bool& handled) override {
        log += "key " + std::to_string(key) + (handled ? " handled" : "") + " result " +
               std::to_string(ModalResult()) + "; ";
    }
    std::string log;
};

// Shows the dialog through ShowDialogModal and runs the action once it is up.
int RunDialog(TCustomForm* dialog, std::function<void(TCustomForm*)> action) {
    // The action must be queued first, because ShowDialogModal does not return until the dialog's
    // modal result is set.
    guitest::OnNextModal(std::move(action));
    return ShowDialogModal(nullptr, dialog);
}

// A key on the focused control of the form, once the form is active.
void Press(TCustomForm* form, uint16_t key) {
    // Lets the shown form become active first, so ActiveControl points at the focused control;
    // otherwise the key goes to the form itself.
    guitest::ProcessEvents();
    TWinControl* target = form->ActiveControl() ? form->ActiveControl() : form;
    guitest::PressKey(target, key);
}

} // namespace

TEST(QXDialog, FittedSizesFollowTheScreen) {
    struct Case {
        int screenW, screenH, width, height;
    } cases[] = {
        {800, 600, 725, 525},
        {1024, 768, 774, 525},
        {1280, 1024, 1030, 774},
        {1920, 1200, 1205, 949},
    };
    // Each case sets a screen size and checks the fitted outer size, e.g. 1024x768 gives 774x525.
    // Fitting only the height leaves the client width at its 342 design value.
    for (const Case& c : cases) {
        SetScreenSizeProvider([c] { return TSize{c.screenW, c.screenH}; });
        TestDialog both(true, true);
        EXPECT_EQ(both.Width(), c.width) << c.screenW;
        EXPECT_EQ(both.Height(), c.height) << c.screenH;
        TestDialog heightOnly(false, true);
        EXPECT_EQ(heightOnly.ClientWidth(), 342);
        EXPECT_EQ(heightOnly.Height(), c.height);
    }
    // Without fitting, the client area keeps its 342x267 design size whatever screen size was set
    // last.
    TestDialog plain;
    EXPECT_EQ(plain.ClientWidth(), 342);
    EXPECT_EQ(plain.ClientHeight(), 267);
}

TEST(QXDialog, ResultsOfOkCancelAndEsc) {
    struct Case {
        const char* what;
        bool pair, escOn;
        std::function<void(TestDialog*)> act;
        int result;
    } cases[] = {
        {"Ok button", false, true, [](TestDialog* d) { d->Ok()->Click(); }, 1},
        {"Esc after AddOkButton is acceptance", false, true,
         [](TestDialog* d) { Press(d, VK_ESCAPE); }, 1},
        {"Ok of the pair", true, true, [](TestDialog* d) { d->Ok()->Click(); }, 1},
        {"Cancel button", true, true, [](TestDialog* d) { d->Cancel()->Click(); }, 3},
        {"Esc after AddOkCancelButtons", true, true, [](TestDialog* d) { Press(d, VK_ESCAPE); }, 2},
        {"Enter on the default Ok", true, true, [](TestDialog* d) { Press(d, VK_RETURN); }, 1},
    };
    // Results: 1 is Ok, 3 is the Cancel button's own result, and 2 is the Esc result
    // AddOkCancelButtons sets. With AddOkButton alone, Esc returns 1 as if Ok were clicked. The
    // second builder argument is true, so Ok is the default button and Enter returns 1.
    for (const Case& c : cases) {
        TestDialog dialog;
        if (c.pair)
            dialog.AddOkCancelButtons(&dialog, true, c.escOn);
        else
            dialog.AddOkButton(&dialog, true, c.escOn);
        EXPECT_EQ(RunDialog(&dialog, [&](TCustomForm*) { c.act(&dialog); }), c.result) << c.what;
    }
}

TEST(QXDialog, EscWithoutEscLeavesTheDialogOpen) {
    for (bool pair : {false, true}) {
        TestDialog dialog;
        if (pair)
            dialog.AddOkCancelButtons(&dialog, false, false);
        else
            dialog.AddOkButton(&dialog, false, false);
        // With Esc disabled, the key must leave the dialog visible with mrNone. The Ok click then
        // ends the modal loop so RunDialog can return.
        bool stayed = false;
        int result = RunDialog(&dialog, [&](TCustomForm*) {
            Press(&dialog, VK_ESCAPE);
            guitest::ProcessEvents();
            stayed = dialog.Visible() && dialog.ModalResult() == mrNone;
            dialog.Ok()->Click();
        });
        EXPECT_TRUE(stayed) << pair;
        EXPECT_EQ(result, 1);
    }
}

TEST(QXDialog, BuildersPlaceTheButtonsOnTheirParent) {
    TestDialog dialog;
    auto* panel = new TPanel(&dialog);
    panel->SetParent(&dialog);
    panel->SetBounds(0, 0, 300, 100);
    dialog.AddOkCancelButtons(panel, false, true);
    EXPECT_EQ(dialog.Ok()->Parent(), panel);
    // Buttons are 100x30 and sit 44 above the parent's bottom edge, Ok 232 and Cancel 124 left of
    // its right edge. On the 300-wide panel, Ok starts at 68 and Cancel at 176.
    EXPECT_EQ(dialog.Ok()->BoundsRect(), Bounds(300 - 232, 100 - 44, 100, 30));
    EXPECT_EQ(dialog.Cancel()->BoundsRect(), Bounds(300 - 124, 100 - 44, 100, 30));
    EXPECT_EQ(dialog.Ok()->Anchors(), akRight | akBottom);
    EXPECT_EQ(dialog.Ok()->Name(), "DefaultBtnOk");
    EXPECT_EQ(dialog.Cancel()->Name(), "DefaultBtnCancel");
    EXPECT_EQ(dialog.Ok()->Caption(), u"Ok");
    EXPECT_EQ(dialog.Cancel()->Caption(), u"Annuler");
    EXPECT_EQ(dialog.Ok()->ModalResult(), 1);
    EXPECT_EQ(dialog.Cancel()->ModalResult(), 3);
    EXPECT_FALSE(dialog.Ok()->Default());
    EXPECT_FALSE(dialog.Cancel()->Default());
    EXPECT_FALSE(dialog.Ok()->PngImage().Empty());
    EXPECT_FALSE(dialog.Cancel()->PngImage().Empty());
    EXPECT_TRUE(dialog.EscOn());
    EXPECT_EQ(dialog.Esc(), 2);

    // Anchored: they follow the panel's bottom right corner.
    panel->SetBounds(0, 0, 400, 150);
    EXPECT_EQ(dialog.Cancel()->Left(), 400 - 124);
    EXPECT_EQ(dialog.Cancel()->Top(), 150 - 44);
}

TEST(QXDialog, BuilderWithoutParentAddsNothing) {
    TestDialog dialog;
    dialog.AddOkButton(&dialog, true, true);
    TQXButton* ok = dialog.Ok();
    // A null parent makes the builder change nothing: the earlier Ok button and its Esc state
    // (enabled, result 1) remain, and no Cancel exists.
    dialog.AddOkCancelButtons(nullptr, true, false);
    EXPECT_EQ(dialog.Ok(), ok);
    EXPECT_EQ(dialog.Cancel(), nullptr);
    EXPECT_TRUE(dialog.EscOn());
    EXPECT_EQ(dialog.Esc(), 1);
}

TEST(QXDialog, DoShortCutComesFirstWithHandledFalse) {
    TestDialog dialog;
    dialog.AddOkCancelButtons(&dialog, false, true);
    EXPECT_EQ(RunDialog(&dialog, [&](TCustomForm*) { Press(&dialog, VK_ESCAPE); }), 2);
    // DoShortCut ran once, for Esc (27), with handled false and modal result still 0, that is,
    // before the dialog closed with 2.
    EXPECT_EQ(dialog.log, "key 27 result 0; ");
}

TEST(QXDialog, HookStopsTheKeyFromReachingOlderListeners) {
    // The listener exists before the dialog. While the dialog is shown it consumes Esc first;
    // after DisableShortCuts the key reaches the listener, DoShortCut is never called, and the
    // dialog stays open.
    TApplicationEvents older(nullptr);
    std::string seen;
    older.OnShortCut = [&](TWMKey& m, bool&) { seen += std::to_string(m.CharCode) + " "; };
    {
        TestDialog dialog;
        dialog.AddOkCancelButtons(&dialog, false, true);
        RunDialog(&dialog, [&](TCustomForm*) { Press(&dialog, VK_ESCAPE); });
        EXPECT_EQ(seen, "");
    }
    {
        TestDialog dialog;
        dialog.AddOkCancelButtons(&dialog, false, true);
        dialog.DisableShortCuts();
        bool stayed = false;
        RunDialog(&dialog, [&](TCustomForm*) {
            Press(&dialog, VK_ESCAPE);
            stayed = dialog.ModalResult() == mrNone;
            dialog.Ok()->Click();
        });
        EXPECT_TRUE(stayed);
        EXPECT_EQ(dialog.log, "");
        EXPECT_EQ(seen, "27 ");
    }
}

// A dialog that exists but is not shown does not intercept keys. Esc on another modal form reaches
// the older listener and leaves the hidden dialog untouched.
TEST(QXDialog, HiddenDialogLetsKeysPass) {
    TApplicationEvents older(nullptr);
    std::string seen;
    older.OnShortCut = [&](TWMKey& m, bool&) { seen += std::to_string(m.CharCode) + " "; };
    TestDialog hidden;
    hidden.AddOkCancelButtons(&hidden, false, true);
    TForm other(nullptr);
    RunDialog(&other, [&](TCustomForm*) {
        guitest::PressKey(&other, VK_ESCAPE);
        other.SetModalResult(mrOk);
    });
    EXPECT_EQ(seen, "27 ");
    EXPECT_EQ(hidden.log, "");
    EXPECT_EQ(hidden.ModalResult(), mrNone);
}

// Esc in a message box shown over the dialog belongs to the box alone.
TEST(QXDialog, EscInAMessageBoxOverTheDialogKeepsTheDialog) {
    RegisterMessageBoxes();
    TestDialog dialog;
    dialog.AddOkCancelButtons(&dialog, false, true);
    int boxResult = -1;
    bool dialogStayed = false;
    int result = RunDialog(&dialog, [&](TCustomForm*) {
        // The box is the next modal form, so its handler is queued inside the dialog's action
        // before MsgInformation blocks. Esc leaves the box open and the dialog at mrNone; Return
        // closes the box, and only the later Esc on the dialog is logged and closes it with 2.
        guitest::OnNextModal([&](TCustomForm* box) {
            Press(box, VK_ESCAPE);
            guitest::ProcessEvents();
            boxResult = box->ModalResult();
            dialogStayed = dialog.ModalResult() == mrNone;
            Press(box, VK_RETURN);
        });
        MsgInformation(u"Saved.");
        Press(&dialog, VK_ESCAPE);
    });
    SetMessageBoxes(nullptr);
    EXPECT_EQ(boxResult, mrNone);
    EXPECT_TRUE(dialogStayed);
    EXPECT_EQ(dialog.log, "key 27 result 0; ");
    EXPECT_EQ(result, 2);
}

TEST(QXDialog, StayOnTopModeClosesOnButtonsAndEsc) {
    // While this object lives, dialogs are made stay-on-top; the Ok click and Esc still end the
    // modal loop and hide the dialog.
    StayOnTopParameters parameters;
    {
        TestDialog dialog;
        dialog.AddOkCancelButtons(&dialog, false, true);
        EXPECT_EQ(RunDialog(&dialog, [&](TCustomForm*) { dialog.Ok()->Click(); }), 1);
        EXPECT_FALSE(dialog.Visible());
        EXPECT_EQ(dialog.FormStyle(), fsStayOnTop);
    }
    {
        TestDialog dialog;
        dialog.AddOkCancelButtons(&dialog, false, true);
        EXPECT_EQ(RunDialog(&dialog, [&](TCustomForm*) { Press(&dialog, VK_ESCAPE); }), 2);
        EXPECT_FALSE(dialog.Visible());
    }
}

TEST(QXDialog, StandardMessagesGoToTheMessageBoxes) {
    ScriptedMessageBoxes boxes;
    TestDialog dialog;
    // The detail is appended in parentheses to a fixed error text. The warning is only checked by
    // its opening sentence.
    dialog.ShowSaveError(u"disk I/O error");
    dialog.WarnParametersChanged();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].kind, "error");
    EXPECT_EQ(
        boxes.shown[0].text,
        u"Problème avec la base de donnée lors de la sauvegarde des valeurs. (disk I/O error)");
    EXPECT_EQ(boxes.shown[1].kind, "warning");
    EXPECT_EQ(boxes.shown[1].text.substr(0, 28), u"Les paramètres ont changés. ");
}

TEST(QXDialog, ButtonImagesFillOnlyWhatIsAskedFor) {
    TPngImage ok, cancel;
    // A null pointer skips that image; each non-null one is filled on its own.
    GetDialogButtonImages(nullptr, &cancel);
    EXPECT_TRUE(ok.Empty());
    EXPECT_FALSE(cancel.Empty());
    GetDialogButtonImages(&ok, nullptr);
    EXPECT_FALSE(ok.Empty());
}

TEST(QXDialog, ParameterDialogsKeepTheirDesignSizeAndTag) {
    // Parameter dialogs have their own 380x323 design size and take the Tag from the second
    // argument.
    TQXDialogParameters dialog(nullptr, 42, false, false);
    EXPECT_EQ(dialog.ClientWidth(), 380);
    EXPECT_EQ(dialog.ClientHeight(), 323);
    EXPECT_EQ(dialog.Tag, 42);
    // Fitting at 1024x768 gives the same 774x525 as the base dialog.
    SetScreenSizeProvider([] { return TSize{1024, 768}; });
    TQXDialogParameters fitted(nullptr, 0, true, true);
    EXPECT_EQ(fitted.Width(), 774);
    EXPECT_EQ(fitted.Height(), 525);
}
