/*
 * Tests the progress box: its percent and count labels as the position moves, a maximum of zero,
 * and large counts. It also checks how the box blocks input while shown: a given control is
 * disabled and then restored, and without one the main window or the modal dialog that started the
 * work is blocked instead. Each test builds the box on the stack and shows it, and the box's
 * destructor puts back what it changed.
 */
#include "Common/Qxlib/dialogs/qxdialogprogress.h"

#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/dialogs/qxdialog.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/stdctrls.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

TEST(QXDialogProgress, PercentageAndCountFollowThePosition) {
    // The second argument true shows the count label; with false it stays hidden and empty.
    TQXDialogProgress box(nullptr, true, false);
    box.Show();
    box.SetPosition(0);
    box.SetMax(3);
    struct Case {
        int position;
        const char16_t* percent;
        const char16_t* number;
    } cases[] = {{0, u"0%", u"0"}, {1, u"33%", u"1"}, {2, u"66%", u"2"}, {3, u"100%", u"3"}};
    for (const Case& c : cases) {
        box.SetPosition(c.position);
        EXPECT_EQ(box.LabelPerCent->Caption(), WideString(c.percent));
        EXPECT_EQ(box.LabelNumber->Caption(), WideString(c.number));
    }
    EXPECT_TRUE(box.LabelNumber->Visible());
    EXPECT_EQ(box.Caption(), u"...");
}

TEST(QXDialogProgress, LargeCountsDoNotOverflow) {
    TQXDialogProgress box(nullptr, false, false);
    box.Show();
    box.SetMax(40000000);
    // 30000000 * 100 is above the 32-bit int limit of 2147483647, yet the percentage comes out as
    // 75%.
    box.SetPosition(30000000);
    EXPECT_EQ(box.LabelPerCent->Caption(), u"75%");
    EXPECT_FALSE(box.LabelNumber->Visible());
    EXPECT_EQ(box.LabelNumber->Caption(), u"");
}

TEST(QXDialogProgress, MaximumZeroLeavesTheLabels) {
    TQXDialogProgress box(nullptr, true, false);
    box.Show();
    // With a maximum of 0 no percentage is computed, so both labels stay empty rather than
    // dividing by zero.
    box.SetMax(0);
    box.SetPosition(0);
    EXPECT_EQ(box.LabelPerCent->Caption(), u"");
    EXPECT_EQ(box.LabelNumber->Caption(), u"");
}

TEST(QXDialogProgress, GivenControlTakesNoInputWhileShown) {
    TForm owner(nullptr);
    auto* button = new TButton(&owner);
    button->SetParent(&owner);
    guitest::ShowAndActivate(&owner);
    {
        TQXDialogProgress box(button, false, false);
        // Disabling happens on Show, not in the constructor.
        EXPECT_TRUE(button->Enabled()); // not before it shows
        box.Show();
        EXPECT_FALSE(button->Enabled());
        EXPECT_EQ(Screen()->Cursor(), crHourGlass);
        EXPECT_EQ(box.FormStyle(), fsStayOnTop);
    }
    // Leaving the scope destroys the box, which re-enables the control and restores the default
    // cursor.
    EXPECT_TRUE(button->Enabled());
    EXPECT_EQ(Screen()->Cursor(), crDefault);
    owner.Hide();
}

// Without a control, the window that started the work is blocked, so that a
// second import or a close cannot start while the box pumps events.
TEST(QXDialogProgress, WithoutAControlTheStartingWindowIsBlocked) {
    TForm main(nullptr);
    Application()->SetMainForm(&main);
    guitest::ShowAndActivate(&main);
    {
        TQXDialogProgress box(nullptr, true, false);
        box.Show();
        EXPECT_FALSE(main.Enabled());
        box.SetMax(2);
        box.SetPosition(1); // pumps events: the main window stays blocked
        EXPECT_FALSE(main.Enabled());
    }
    EXPECT_TRUE(main.Enabled());

    // From a modal dialog, the dialog is the window blocked.
    TQXDialog dialog(nullptr, false, false);
    dialog.AddOkButton(&dialog, true, true);
    bool dialogBlocked = false, dialogBack = false;
    // The progress box is made inside the modal loop, so the dialog is the window it must block
    // and then give back.
    guitest::OnNextModal([&](TCustomForm*) {
        {
            TQXDialogProgress box(nullptr, false, false);
            box.Show();
            dialogBlocked = !dialog.Enabled();
        }
        dialogBack = dialog.Enabled();
        dialog.SetModalResult(mrOk);
    });
    EXPECT_EQ(ShowDialogModal(nullptr, &dialog), mrOk);
    EXPECT_TRUE(dialogBlocked);
    EXPECT_TRUE(dialogBack);
    Application()->SetMainForm(nullptr);
    main.Hide();
}

// The box restores the earlier state, so a control already disabled is not enabled when the box
// goes.
TEST(QXDialogProgress, AControlDisabledBeforeStaysDisabled) {
    TForm owner(nullptr);
    auto* button = new TButton(&owner);
    button->SetParent(&owner);
    button->SetEnabled(false);
    {
        TQXDialogProgress box(button, false, false);
        box.Show();
    }
    EXPECT_FALSE(button->Enabled());
}

TEST(QXDialogProgress, ControlDeletedMeanwhileIsForgotten) {
    auto owner = std::make_unique<TForm>(nullptr);
    auto* button = new TButton(owner.get());
    button->SetParent(owner.get());
    TQXDialogProgress box(button, false, false);
    box.Show();
    // Resetting the owner deletes the button while the box still holds it.
    owner.reset();
    // The box ends without touching the deleted control.
}
