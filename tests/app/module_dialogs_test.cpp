// The module dialogs in the running program: start-up registers them as the
// modules' editors, and the main window's loop keeps refreshing the display
// while one of them runs modally, so the operator sees each change live.

#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "app/mainform.h"
#include "app/startup.h"
#include "display/dialogdisplaymodule.h"
#include "display/dialogdisplaytext.h"
#include "display/displaytext.h"
#include "platform/core/clock.h"
#include "tests/support/current_folder_guard.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/scripted_display_mediator.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

class ModuleDialogsInProgramTest : public ::testing::Test {
protected:
    // inFolder is built from folder's path, so folder must be declared before it: the folder
    // exists before it becomes the current folder, and it is removed only after the guard,
    // destroyed first, has restored the old one.
    ModuleDialogsInProgramTest() : inFolder(folder.Path()) {
        // Each kind's editor is emptied so a test sees only the registrations it makes itself; the
        // editor in place before, returned by SetDisplayModuleEditor, is kept in previous for the
        // destructor.
        for (int kind : {dmkText, dmkShape, dmkImage})
            previous[kind] = SetDisplayModuleEditor(kind, {});
        // The only setting written is the version, into the folder that is now current.
        folder.Write(u"user.ini", "[Parameters]\nVERSION=5\n");
    }
    ~ModuleDialogsInProgramTest() override {
        // Teardown runs in the reverse of set-up: the window goes first, then the message instance
        // is freed so the next test starts from a new one, then the editors are put back.
        form.reset();
        TQXMessage::FreeInstance();
        // Every saved editor is restored, empty ones included, so no registration made here
        // carries into a later test.
        for (auto& [kind, editor] : previous)
            SetDisplayModuleEditor(kind, editor);
    }

    // Handles events until the condition holds or 10 s have passed.
    static bool WaitFor(const std::function<bool()>& condition) {
        const uint64_t deadline = platform::TickCount64() + 10000;
        // HandleMessage processes queued events on this thread, so whatever the condition waits
        // for must come through the event loop.
        while (!condition() && platform::TickCount64() < deadline)
            platform::Application()->HandleMessage();
        // Checked once more after the loop, so a change that lands right at the deadline still
        // counts; a condition already true returns without handling any event.
        return condition();
    }

    TestFolder folder;
    CurrentFolderGuard inFolder;
    ScriptedMessageBoxes boxes;
    ScriptedDisplayMediatorGuard mediatorGuard;
    // The editors in place before the test, keyed by module kind.
    std::map<int, TDisplayModuleEditor> previous;
    // Created by a test when needed; reset first in the destructor.
    std::unique_ptr<TMainForm> form;
};

TEST_F(ModuleDialogsInProgramTest, StartUpRegistersTheDialogsOfTheModuleKinds) {
    RegisterProgramServices(TProgramSettings{});
    for (int kind : {dmkText, dmkShape, dmkImage}) {
        // Setting an empty editor hands back the one registered, which is how the registration is
        // read; the empty one left behind is replaced in the destructor.
        TDisplayModuleEditor registered = SetDisplayModuleEditor(kind, {});
        EXPECT_TRUE(static_cast<bool>(registered)) << kind;
    }
}

TEST_F(ModuleDialogsInProgramTest, TheLoopKeepsRefreshingTheDisplayWhileADialogIsOpen) {
    RegisterDisplayModuleDialogs();
    ScriptedDisplayMediator& mediator = mediatorGuard.Mediator();
    // The scripted mediator supplies a text per display type: type 5 gives "Giant slalom", type 12
    // the clock text.
    mediator.textKeys = {{5, u"TITLE 1"}, {12, u"TIME OF DAY"}};
    mediator.texts = {{5, u"Giant slalom"}, {12, u"10:00:00"}};
    form = std::make_unique<TMainForm>(nullptr);
    auto* text = new TDisplayText();
    text->AttachTo(form.get());
    text->Label()->SetBounds(10, 10, 300, 40);
    // Display type 12 is set before the module is shown and listed, so the first refresh puts
    // texts[12] into the label.
    text->DisplayType = 12;
    text->ShowModule();
    form->GetModuleList()->Add(text);
    // Waiting for the first refresh means the later check of a changed caption cannot pass on the
    // initial one.
    ASSERT_TRUE(WaitFor([&] { return text->Label()->Caption() == u"10:00:00"; }));

    bool ran = false;
    // The callback runs inside the modal loop that EditParameters starts, and must find the text
    // parameters dialog.
    guitest::OnNextModal([&](platform::TCustomForm* shown) {
        auto* dialog = dynamic_cast<TDialogDisplayTextParameters*>(shown);
        ASSERT_NE(dialog, nullptr);
        ran = true;
        // The clock moves on under the open dialog.
        const int ticks = mediator.ticks;
        mediator.texts[12] = u"10:00:01";
        EXPECT_TRUE(WaitFor([&] {
            return mediator.ticks >= ticks + 2 && text->Label()->Caption() == u"10:00:01";
        }));
        // A content picked in the dialog shows at the next tick.
        for (int i = 0; i < 10 && dialog->CBData->GetValue() != 5; ++i)
            guitest::PressKey(dialog->CBData, platform::VK_UP);
        // Up is pressed at most ten times until the combo holds content 5; this assertion fails if
        // it never gets there.
        ASSERT_EQ(dialog->CBData->GetValue(), 5);
        // The label changes while the dialog is still open, so the choice is applied live.
        EXPECT_TRUE(WaitFor([&] { return text->Label()->Caption() == u"Giant slalom"; }));
        // Closed with the close box, yet DisplayType is expected to be 5 afterwards: the choice
        // made in the dialog stays without Ok.
        guitest::ClickCloseBox(shown);
    });
    text->EditParameters();
    // ran shows the modal form appeared at all; an ASSERT inside the lambda returns only from the
    // lambda.
    EXPECT_TRUE(ran);
    EXPECT_EQ(text->DisplayType, 5);
}

} // namespace
