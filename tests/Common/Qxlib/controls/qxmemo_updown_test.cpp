/*
 * Tests several small controls through a form fixture. It covers the memo's line limit and look,
 * the paint box that draws only through its OnPaint handler, and the splitter's resize arithmetic
 * and mouse drag. It also covers the up-down button, which steps an associated number, date or
 * time edit. Controls are driven with simulated keys, clicks and mouse handlers, and the tests
 * read back values or grabbed pixels. The up-down test fixes the decimal separator and date
 * format, so the edits parse the same under any system locale.
 */
#include "Common/Qxlib/controls/qxeditdate.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxedittime.h"
#include "Common/Qxlib/controls/qxmemo.h"
#include "Common/Qxlib/controls/qxpaintbox.h"
#include "Common/Qxlib/controls/qxsplitter.h"
#include "Common/Qxlib/controls/qxupdown.h"

#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "tests/Common/Qxlib/controls/control_fixture.h"
#include "tests/support/locale_settings_guard.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Memo, LineLimitOnEnterAndOnLeaving) {
    ControlForm<TQXMemo> f;
    TQXMemo* m = f.control;
    // A new memo allows two lines and wraps words.
    EXPECT_EQ(m->MaxLine(), 2);
    EXPECT_TRUE(m->WordWrap());
    f.Enter();
    f.Type(u"one");
    f.Press(VK_RETURN);
    f.Type(u"two");
    // Return on the second line is swallowed, so the "!" lands at the end of line two.
    f.Press(VK_RETURN); // a third line is refused
    f.Type(u"!");
    EXPECT_EQ(m->Text(), u"one\r\ntwo!");
    // Pasted lines beyond the limit are cut when the memo is left.
    m->SetText(u"a\r\nb\r\nc\r\nd");
    f.Leave();
    EXPECT_EQ(m->Text(), u"a\r\nb");
    // A limit of 0 is treated as one line, so leaving cuts "a\r\nb" to "a".
    m->SetMaxLine(0); // counts as one line
    m->SetText(u"a\r\nb");
    f.Enter();
    f.Leave();
    EXPECT_EQ(m->Text(), u"a");
}

TEST(Memo, HelpersAndLook) {
    // LimitTextLines keeps at most the given number of lines and drops a trailing line break, and
    // a limit below 1 keeps one line. An empty line still counts: with a limit of 2, "a\r\n\r\nc"
    // keeps "a" and the break before the empty second line.
    const struct {
        const char16_t* text;
        int limit;
        const char16_t* limited;
    } cases[] = {
        {u"", 2, u""},
        {u"a\r\nb", 2, u"a\r\nb"},
        {u"a\r\nb\r\n", 2, u"a\r\nb"},
        {u"a\r\nb\r\nc", 1, u"a"},
        {u"a\r\nb\r\nc", -3, u"a"},
        {u"a\r\n\r\nc", 2, u"a\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LimitTextLines(c.text, c.limit), c.limited);
    EXPECT_EQ(TQXMemo::CountLines(u""), 0);
    EXPECT_EQ(TQXMemo::CountLines(u"a\r\nb"), 2);
    EXPECT_EQ(TQXMemo::GetLine(u"a\r\nb", 2), u"b");
    // Asking for a line past the last one gives an empty string.
    EXPECT_EQ(TQXMemo::GetLine(u"a\r\nb", 3), u"");
    EXPECT_EQ(TQXMemo::QXcut(u"abcdef", 3), u"abc");

    ControlForm<TQXMemo> f;
    // Disabling switches the background to button face while the text stays window text; enabling
    // brings back the window colour.
    f.control->SetEnabled(false);
    EXPECT_EQ(f.control->Color(), clBtnFace);
    EXPECT_EQ(f.control->Font()->Color(), clWindowText);
    f.control->SetEnabled(true);
    EXPECT_EQ(f.control->Color(), clWindow);
}

TEST(PaintBox, PaintsOnlyThroughOnPaint) {
    ControlForm<TQXPaintBox> f;
    TQXPaintBox* box = f.control;
    box->SetBounds(0, 0, 40, 40);
    int paints = 0;
    // The first grab runs a paint with no handler assigned; the grab after assignment must show
    // lime, so the handler runs on paint with the box as sender.
    guitest::Grab(box);
    box->OnPaint = [&](TObject* sender) {
        ++paints;
        EXPECT_EQ(sender, box);
        box->Canvas()->Brush.Color = clLime;
        box->Canvas()->FillRect(Rect(0, 0, 40, 40));
    };
    EXPECT_TRUE(guitest::NearColor(guitest::Grab(box).Pixel(20, 20), clLime));
    EXPECT_GE(paints, 1);
    // It holds child controls.
    auto* child = new TQXPaintBox(f.form.get());
    child->SetParent(box);
    EXPECT_EQ(box->ControlCount(), 1);
}

TEST(Splitter, ResizeArithmetic) {
    // The result is the new size of the first control: first + d, held at least at firstMin, with
    // growth capped so that an existing second control keeps secondMin. For example, 100 + 20
    // against a second of 110 with minimum 100 gives 110, because the second can give up only 10
    // pixels. Without a second control, secondMin is ignored and the result is 120.
    const struct {
        int first, d;
        bool hasSecond;
        int second, firstMin, secondMin, expected;
    } cases[] = {
        {100, 20, true, 200, 0, 0, 120},
        {100, 20, true, 110, 0, 100, 110}, // the second control keeps its minimum
        {100, -80, false, 0, 50, 0, 50},   // the first control keeps its minimum
        {100, -80, false, 0, 0, 0, 20},
        {100, 20, false, 0, 0, 100, 120}, // no second control, no second limit
        {100, -20, true, 90, 0, 100, 80}, // moving away from the second control
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitterResizedSize(c.first, c.d, c.hasSecond, c.second, c.firstMin, c.secondMin),
                  c.expected);
}

namespace {

// A splitter that a test drags through its own mouse handlers.
struct DraggedSplitter : TQXSplitter {
    using TQXSplitter::TQXSplitter;
    // Presses, moves and releases on the same row, so the size changes by to - from: 2 to 22
    // widens by 20.
    void Drag(int from, int to) {
        MouseDown(mbLeft, ssLeft, from, 5);
        MouseMove(ssLeft, to, 5);
        MouseUp(mbLeft, {}, to, 5);
    }
};

} // namespace

// A left-aligned splitter dragged to the right widens its first control;
// deleted controls are seen as gone.
TEST(Splitter, DragWidensTheFirstControl) {
    ControlForm<DraggedSplitter> f;
    DraggedSplitter* s = f.control;
    auto* left = new TQXPaintBox(f.form.get());
    left->SetParent(f.form.get());
    left->SetWidth(100);
    left->SetAlign(alLeft);
    s->SetWidth(4);
    s->SetAlign(alLeft);
    s->SetLeft(200);
    EXPECT_EQ(s->Color(), clBlack);
    EXPECT_EQ(s->Cursor(), crHSplit);
    s->SetFirstControl(left);
    guitest::ProcessEvents();
    s->Drag(2, 22);
    EXPECT_EQ(left->Width(), 120);
    // Narrowing 120 by 70 would give 50, so the minimum of 90 holds the width at 90.
    s->FirstControlMinSize = 90;
    s->Drag(2, -48);
    EXPECT_EQ(left->Width(), 90);
    // Deleting the left control clears the splitter's reference, and a later drag has nothing to
    // resize.
    delete left;
    EXPECT_EQ(s->FirstControl(), nullptr);
    s->Drag(2, 22); // nothing to resize, no crash
}

TEST(UpDown, StepsItsEditByTheDesignIncrement) {
    LocaleSettingsGuard locale('.', "dd/mm/yyyy");
    ControlForm<TQXUpDown> f;
    TQXUpDown* ud = f.control;
    // A new up-down starts with the full 16-bit signed range.
    EXPECT_EQ(ud->Max(), 32767);
    EXPECT_EQ(ud->Min(), -32768);
    auto* edit = new TQXEditNum(f.form.get());
    edit->SetParent(f.form.get());
    edit->SetLeft(100);
    edit->SetMaximum(12);
    edit->SetValue(0);
    ud->SetAssociateEdit(edit);
    ud->SetIncrement(5);
    std::string log;
    ud->OnUp = [&](TObject*) { log += "up "; };
    ud->OnDown = [&](TObject*) { log += "down "; };
    // Clicks 3 pixels inside the top and bottom edges hit the up and down halves.
    const int up = 3, down = ud->Height() - 3;
    const struct {
        int y;
        int value;
    } clicks[] = {{up, 5}, {up, 10}, {up, 12}, {down, 7}, {down, 2}, {down, 0}};
    for (const auto& c : clicks) {
        guitest::Click(ud, 5, c.y);
        EXPECT_EQ(edit->GetValue(), c.value);
    }
    EXPECT_EQ(log, "up up up down down down ");
    EXPECT_EQ(ud->Increment(), 1);

    // A date never goes below 0; a time does not step.
    auto* date = new TQXEditDate(f.form.get());
    ud->SetAssociateEdit(date);
    // A date steps by days: 31 December 2014 plus 5 crosses into 5 January 2015.
    date->SetValue(EncodeDateDays(2014, 12, 31));
    guitest::Click(ud, 5, up);
    EXPECT_EQ(date->GetValue(), EncodeDateDays(2015, 1, 5));
    auto* time = new TQXEditTime(f.form.get());
    time->SetValue(1500);
    ud->SetAssociateEdit(time);
    guitest::Click(ud, 5, up);
    // A time edit keeps its value of 1500 after an up click.
    EXPECT_EQ(time->GetValue(), 1500);

    // Without an edit, or once the edit is deleted, only the events run.
    delete time;
    // Deleting the associated edit clears the link, and the clicks then only fire OnUp and OnDown.
    EXPECT_EQ(ud->GetAssociateEdit(), nullptr);
    log.clear();
    guitest::Click(ud, 5, up);
    guitest::Click(ud, 5, down);
    EXPECT_EQ(log, "up down ");
}
