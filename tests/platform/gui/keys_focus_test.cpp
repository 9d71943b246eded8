#include "platform/gui/actnlist.h"
#include "platform/gui/drawgrid.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace platform;
using namespace guitest;

namespace {

struct TwoEdits {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TEdit* first = new TEdit(form.get());
    TEdit* second = new TEdit(form.get());
    std::string log;
    TwoEdits() {
        first->SetParent(form.get());
        second->SetParent(form.get());
        second->SetTop(40);
        first->OnEnter = [this](TObject*) { log += "enter1 "; };
        first->OnExit = [this](TObject*) { log += "exit1 "; };
        second->OnEnter = [this](TObject*) { log += "enter2 "; };
        second->OnExit = [this](TObject*) { log += "exit2 "; };
    }
    ~TwoEdits() { form->Hide(); }
};

} // namespace

TEST(Keys, EscAndEnterDoNotCloseOrPressButtonsByThemselves) {
    TwoEdits d;
    auto* button = new TButton(d.form.get());
    button->SetParent(d.form.get());
    button->SetTop(80);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    int result = RunModal(d.form.get(), [&](TCustomForm*) {
        d.first->SetFocus();
        PressKey(d.first, VK_RETURN);
        PressKey(d.first, VK_ESCAPE);
        button->SetFocus(); // a focused button is pressed by Enter
        PressKey(button, VK_ESCAPE);
        Later([&] {
            EXPECT_TRUE(d.form->Visible());
            EXPECT_EQ(clicks, 0);
            d.form->SetModalResult(mrOk);
        });
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(clicks, 0);
}

TEST(Keys, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
    TwoEdits d;
    auto* ok = new TButton(d.form.get());
    ok->SetParent(d.form.get());
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = new TButton(d.form.get());
    cancel->SetParent(d.form.get());
    cancel->SetCancel(true);
    cancel->SetModalResult(mrAbort);
    EXPECT_EQ(RunModal(d.form.get(), [&](TCustomForm*) { PressKey(d.first, VK_RETURN); }), mrOk);
    EXPECT_EQ(RunModal(d.form.get(), [&](TCustomForm*) { PressKey(d.first, VK_ESCAPE); }), mrAbort);
    // The focused button wins over the default one.
    EXPECT_EQ(RunModal(d.form.get(),
                       [&](TCustomForm*) {
                           cancel->SetFocus();
                           PressKey(cancel, VK_RETURN);
                       }),
              mrAbort);
}

TEST(Keys, KeyDownThenKeyPressAndZeroConsumes) {
    TwoEdits d;
    ShowAndActivate(d.form.get());
    d.first->SetFocus();
    std::string log;
    d.first->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
        log += "down" + std::to_string(key) + " ";
        if (key == VK_DELETE || key == 'X')
            key = 0;
    };
    d.first->OnKeyPress = [&](TObject*, char16_t& ch) {
        log += "press" + std::to_string(int(ch)) + " ";
        if (ch == u'b')
            ch = 0;
        if (ch == u'.')
            ch = u',';
    };
    TypeText(d.first, u"ab.c");
    EXPECT_EQ(d.first->Text(), u"a,c");
    // A consumed key-down keeps its character (the platform types it anyway)
    // but not its editing action.
    PressKey(d.first, 'X');
    EXPECT_EQ(d.first->Text(), u"a,cx");
    d.first->SetSelStart(0);
    PressKey(d.first, VK_DELETE);
    EXPECT_EQ(d.first->Text(), u"a,cx");
    EXPECT_EQ(
        log,
        "down65 press97 down66 press98 down190 press46 down67 press99 down88 press120 down46 ");
}

TEST(Keys, ControlCharactersReachKeyPress) {
    TwoEdits d;
    ShowAndActivate(d.form.get());
    d.first->SetText(u"abc");
    d.first->SetFocus();
    std::u16string chars;
    d.first->OnKeyPress = [&](TObject*, char16_t& ch) {
        chars.push_back(ch);
        if (ch == 1) // Ctrl+A as a character: dropped, nothing selected
            ch = 0;
    };
    d.first->SetSelStart(3);
    PressKey(d.first, 'A', ssCtrl);
    PressKey(d.first, VK_BACK);
    EXPECT_EQ(chars, std::u16string(u"\x01\b"));
    EXPECT_EQ(d.first->Text(), u"ab");
}

TEST(Keys, ApplicationHookActsOncePerKeyNewestFirst) {
    TwoEdits d;
    ShowAndActivate(d.form.get());
    d.first->SetFocus();
    std::string order;
    TApplicationEvents older(nullptr), newer(nullptr);
    bool cancel = false, handle = false;
    older.OnShortCut = [&](TWMKey& m, bool&) { order += "old" + std::to_string(m.CharCode) + " "; };
    newer.OnShortCut = [&](TWMKey& m, bool& handled) {
        order += "new" + std::to_string(m.CharCode) + " ";
        handled = handle;
        if (cancel)
            newer.CancelDispatch();
    };
    PressKey(d.first, 'K');
    EXPECT_EQ(order, "new75 old75 ");
    EXPECT_EQ(d.first->Text(), u"k");
    order.clear();
    cancel = true;
    PressKey(d.first, 'L');
    EXPECT_EQ(order, "new76 ");
    EXPECT_EQ(d.first->Text(), u"kl");
    order.clear();
    handle = true; // a handled key goes no further
    PressKey(d.first, 'M');
    EXPECT_EQ(order, "new77 ");
    EXPECT_EQ(d.first->Text(), u"kl");
    // Keys to the form itself (nothing focused inside) also reach the hook once.
    order.clear();
    handle = false;
    PressKey(d.form.get(), VK_F1 + 4);
    EXPECT_EQ(order, "new116 ");
}

// A key goes to the focused control, and first to its form only when the
// form previews keys; the controls around the focused one never see it, even
// when the focused control leaves the key unused.
// A hook held by a static that was made before the first hook, as the
// display's mediator holds its own, ends after the hooks' list would when the
// program exits: the exit is clean.
TEST(Keys, AHookHeldByAStaticEndsCleanlyAtTheExit) {
    EXPECT_EXIT(
        {
            static std::unique_ptr<TApplicationEvents> held;
            held = std::make_unique<TApplicationEvents>(nullptr);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Keys, AKeyReachesTheFocusedControlAndAPreviewingFormOnce) {
    TwoEdits d;
    auto* panel = new TPanel(d.form.get());
    panel->SetParent(d.form.get());
    panel->SetTop(80);
    auto* inner = new TEdit(d.form.get());
    inner->SetParent(panel);
    std::string log;
    auto logKey = [&log](const char* who) {
        return [&log, who](TObject*, uint16_t& key, TShiftState) {
            log += std::string(who) + std::to_string(key) + " ";
        };
    };
    d.form->OnKeyDown = logKey("form");
    d.form->OnKeyUp = logKey("formUp");
    d.form->OnKeyPress = [&](TObject*, char16_t& ch) {
        log += "formChar" + std::to_string(ch) + " ";
    };
    panel->OnKeyDown = logKey("panel");
    inner->OnKeyDown = logKey("edit");
    ShowAndActivate(d.form.get());
    inner->SetFocus();
    ProcessEvents();
    PressKey(inner, VK_F1 + 4); // unused by the edit
    PressKey(inner, 'A');
    EXPECT_EQ(log, "edit116 edit65 ");
    log.clear();
    d.form->SetKeyPreview(true);
    PressKey(inner, VK_F1 + 4);
    PressKey(inner, 'A');
    EXPECT_EQ(log, "form116 edit116 formUp116 form65 edit65 formChar97 formUp65 ");
    EXPECT_EQ(inner->Text(), u"aa");
}

TEST(Keys, ActionShortCutsOfTheFocusedForm) {
    TwoEdits d;
    ShowAndActivate(d.form.get());
    d.first->SetFocus();
    auto* list = new TActionList(d.form.get());
    auto* action = new TAction(d.form.get());
    action->SetActionList(list);
    action->SetShortCut(ShortCut('M', ssCtrl | ssAlt));
    EXPECT_EQ(action->ShortCut(), 49229);
    int runs = 0;
    action->OnExecute = [&](TObject*) { ++runs; };
    PressKey(d.first, 'M', ssCtrl | ssAlt);
    EXPECT_EQ(runs, 1);
    action->SetEnabled(false);
    PressKey(d.first, 'M', ssCtrl | ssAlt);
    EXPECT_EQ(runs, 1);
}

TEST(Keys, TabMovesTheFocusInTabOrder) {
    TwoEdits d;
    auto* third = new TEdit(d.form.get());
    third->SetParent(d.form.get());
    third->SetTabOrder(0);
    ShowAndActivate(d.form.get());
    third->SetFocus();
    ProcessEvents();
    PressKey(third, VK_TAB);
    ProcessEvents();
    EXPECT_TRUE(d.first->Focused());
    PressKey(d.first, VK_TAB, ssShift);
    ProcessEvents();
    EXPECT_TRUE(third->Focused());
}

// The order that Tab follows is the form's tab order, whatever the order in
// which the controls were made: a control without a tab stop is passed over,
// and a grid is reached like an edit; a grid that takes Tab keeps it.
TEST(Keys, TabFollowsTheTabOrderNotTheOrderOfCreation) {
    TwoEdits d;
    auto* third = new TEdit(d.form.get());
    auto* fourth = new TEdit(d.form.get());
    auto* grid = new TCustomDrawGrid(d.form.get());
    for (TWinControl* c : {static_cast<TWinControl*>(third), static_cast<TWinControl*>(fourth),
                           static_cast<TWinControl*>(grid)})
        c->SetParent(d.form.get());
    third->SetTop(80);
    fourth->SetTop(120);
    grid->SetTop(160);
    third->SetTabOrder(0); // third, first, second, fourth, grid
    fourth->SetTabStop(false);
    ShowAndActivate(d.form.get());
    d.first->SetFocus();
    ProcessEvents();
    const struct {
        TShiftState shift;
        TWinControl* focused;
    } steps[] = {
        {{}, d.second}, {{}, grid}, {{}, third}, {{}, d.first}, {ssShift, third}, {ssShift, grid},
    };
    for (const auto& s : steps) {
        TWinControl* from = Screen()->ActiveControl();
        PressKey(from, VK_TAB, s.shift);
        ProcessEvents();
        EXPECT_EQ(Screen()->ActiveControl(), s.focused) << "step " << (&s - steps);
    }
    grid->SetOptions(grid->Options() | goTabs);
    PressKey(grid, VK_TAB);
    ProcessEvents();
    EXPECT_TRUE(grid->Focused());
    EXPECT_EQ(grid->Col(), 2);
}

TEST(Focus, EnterAndExitOnlyForChangesInsideTheWindow) {
    TwoEdits d;
    ShowAndActivate(d.form.get());
    d.first->SetFocus();
    ProcessEvents();
    EXPECT_EQ(d.log, "enter1 ");
    d.log.clear();

    // A message box takes the focus and gives it back: no exit, no enter.
    TForm box(nullptr);
    auto* ok = new TButton(&box);
    ok->SetParent(&box);
    ok->SetModalResult(mrOk);
    RunModal(&box, [&](TCustomForm*) {
        ok->SetFocus();
        Later([&] {
            EXPECT_EQ(d.log, "");
            ok->Click();
        });
    });
    ShowAndActivate(d.form.get());
    ProcessEvents();
    EXPECT_EQ(d.log, "");

    // Another window taking the activation: nothing either.
    TForm other(nullptr);
    auto* otherEdit = new TEdit(&other);
    otherEdit->SetParent(&other);
    ShowAndActivate(&other);
    otherEdit->SetFocus();
    ProcessEvents();
    other.Hide();
    ShowAndActivate(d.form.get());
    EXPECT_EQ(d.log, "");

    // A change inside the window: exit, then enter.
    d.second->SetFocus();
    ProcessEvents();
    EXPECT_EQ(d.log, "exit1 enter2 ");
}
