/*
 * Tests of mouse handling, in which simulated presses, clicks and double clicks are fed to
 * controls on a shown form. Handlers append to a log, so each test checks which events fire, in
 * what order and on which control. The cases cover the sequence of a double click, routing to the
 * control under the mouse or to its parent when that control is disabled, stepping and clamping of
 * an up-down control, and mutual exclusion of grouped speed buttons.
 */
#include "platform/gui/buttons.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;
using namespace guitest;

TEST(Mouse, ClickAndDoubleClickSequence) {
    TForm form(nullptr);
    auto* box = new TPaintBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 50, 50);
    std::string log;
    box->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        log += "down" + std::to_string(b) + (s.Contains(ssDouble) ? "d" : "") + "@" +
               std::to_string(x) + "," + std::to_string(y) + " ";
    };
    box->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { log += "up "; };
    box->OnClick = [&](TObject*) { log += "click "; };
    box->OnDblClick = [&](TObject*) { log += "dbl "; };
    form.Show();
    DoubleClick(box, 5, 6);
    // The first press gives down, click, up. The second press carries ssDouble, fires OnDblClick
    // before its down, and produces no second click.
    EXPECT_EQ(log, "down0@5,6 click up dbl down0d@5,6 up ");
    log.clear();
    Click(box, 7, 7, mbRight);
    // A right-button click produces no OnClick.
    EXPECT_EQ(log, "down1@7,7 up ");
    form.Hide();
}

// Presses, releases, clicks and moves belong to the control under the mouse:
// the panel and the form around it see none of them, unless the control is
// disabled, when they are the panel's.
TEST(Mouse, EventsReachOnlyTheControlUnderTheMouse) {
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 200, 200);
    auto* box = new TPaintBox(&form);
    box->SetParent(panel);
    box->SetBounds(10, 10, 50, 50);
    auto* label = new TLabel(&form);
    label->SetParent(panel);
    label->SetBounds(100, 100, 50, 20);
    std::string log;
    // Each handler captures the name by value, so it outlives the call, and the log by reference.
    auto logControl = [&log](TControl* c, const std::string& who) {
        c->OnMouseDown = [&log, who](TObject*, TMouseButton, TShiftState, int, int) {
            log += who + "Down ";
        };
        c->OnMouseUp = [&log, who](TObject*, TMouseButton, TShiftState, int, int) {
            log += who + "Up ";
        };
        c->OnMouseMove = [&log, who](TObject*, TShiftState, int, int) { log += who + "Move "; };
        c->OnClick = [&log, who](TObject*) { log += who + "Click "; };
        c->OnDblClick = [&log, who](TObject*) { log += who + "Dbl "; };
    };
    logControl(&form, "form");
    logControl(panel, "panel");
    logControl(box, "box");
    logControl(label, "label");
    form.Show();
    Click(box, 5, 5);
    EXPECT_EQ(log, "boxDown boxClick boxUp ");
    log.clear();
    DoubleClick(label, 5, 5);
    EXPECT_EQ(log, "labelDown labelClick labelUp labelDbl labelDown labelUp ");
    log.clear();
    // At 150,20 no child of the panel lies under the point, so the panel gets the events, and
    // again a right click gives no OnClick.
    Click(panel, 150, 20, mbRight);
    EXPECT_EQ(log, "panelDown panelUp ");
    log.clear();
    box->SetEnabled(false);
    Click(box, 5, 5);
    // While the box is disabled, the panel receives its press, click and release.
    EXPECT_EQ(log, "panelDown panelClick panelUp ");
    form.Hide();
}

TEST(Mouse, UpDownStepsAndTellsTheButton) {
    TForm form(nullptr);
    auto* updown = new TUpDown(&form);
    updown->SetParent(&form);
    updown->SetBounds(0, 0, 17, 24);
    updown->SetMin(0);
    updown->SetMax(10);
    updown->SetIncrement(4);
    std::string log;
    updown->OnClick = [&](TObject*, TUDBtnType b) { log += b == btNext ? "next " : "prev "; };
    form.Show();
    // The control is 24 high, so y=3 hits the upper half and y=20 the lower one.
    Click(updown, 8, 3); // upper half
    Click(updown, 8, 3);
    Click(updown, 8, 3);  // clamped at 10
    Click(updown, 8, 20); // lower half
    EXPECT_EQ(log, "next next next prev ");
    // With an increment of 4 the position goes 0 to 4, 8, then 10 at the clamp, and back down to
    // 6. The click at the clamp is still reported as next.
    EXPECT_EQ(updown->Position(), 6);
    form.Hide();
}

TEST(Mouse, SpeedButtonsOfOneGroupExcludeEachOther) {
    TForm form(nullptr);
    auto* a = new TSpeedButton(&form);
    auto* b = new TSpeedButton(&form);
    for (TSpeedButton* s : {a, b}) {
        s->SetParent(&form);
        s->SetGroupIndex(1);
    }
    b->SetLeft(30);
    int clicks = 0;
    a->OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    Click(a, 3, 3);
    EXPECT_TRUE(a->Down());
    Click(b, 3, 3);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    // Both buttons share group 1, so the request to raise the only button that is down is refused.
    b->SetDown(false); // the last one down stays without AllowAllUp
    EXPECT_TRUE(b->Down());
    // Only a has a click handler, so b's click is not counted.
    EXPECT_EQ(clicks, 1);
    form.Hide();
}
