/*
 * Tests of layout and basic control behaviour: aligned and anchored children follow their parent's
 * size, panel bevels and borders shrink the area children align in, forms set their client size
 * and centre on the screen, and fonts convert between pixel height and point size. Further cases
 * cover parent fonts, ownership with references that clear themselves, owner-drawn combo items,
 * memo lines, timers, the clipboard and exceptions thrown by handlers. Controls are usually owned
 * by a form on the stack, which deletes them when it goes, and each test that shows a form hides
 * it again before returning.
 */
#include "platform/gui/clipbrd.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Layout, AlignedChildrenShareTheClientArea) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    // The size is set before the align, so the panel keeps the dimension its align does not
    // stretch: the 30 of a top panel's height, or the 50 of a left panel's width.
    auto make = [&](TAlign align, int w, int h) {
        auto* p = new TPanel(&form);
        p->SetParent(&form);
        p->SetBounds(0, 0, w, h);
        p->SetAlign(align);
        return p;
    };
    TPanel* top = make(alTop, 10, 30);
    TPanel* bottom = make(alBottom, 10, 40);
    TPanel* left = make(alLeft, 50, 10);
    TPanel* right = make(alRight, 60, 10);
    TPanel* client = make(alClient, 1, 1);
    // In a 400x300 client, top and bottom take full-width strips of 30 and 40 rows. Left and right
    // then share the band from 30 to 260 with widths 50 and 60, and the client panel gets what is
    // left, 50..340 by 30..260.
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 400, 30));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 260, 400, 300));
    EXPECT_EQ(left->BoundsRect(), Rect(0, 30, 50, 260));
    EXPECT_EQ(right->BoundsRect(), Rect(340, 30, 400, 260));
    EXPECT_EQ(client->BoundsRect(), Rect(50, 30, 340, 260));

    form.SetBounds(0, 0, 500, 400); // the layout follows the parent
    // At 500x400 the bottom strip moves to 360..400, and the client panel grows to 500-60=440 on
    // the right and 400-40=360 at the bottom.
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 360, 500, 400));
    EXPECT_EQ(client->BoundsRect(), Rect(50, 30, 440, 360));

    top->Hide(); // a hidden control leaves its room
    // With the 30 rows of the top panel freed, the left panel now starts at 0.
    EXPECT_EQ(left->BoundsRect(), Rect(0, 0, 50, 360));
}

TEST(Layout, AnchorsKeepDistancesOnResize) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 342, 267);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    // This leaves the button 24 pixels from the right edge (124-100) and 14 from the bottom
    // (44-30).
    button->SetBounds(form.ClientWidth() - 124, form.ClientHeight() - 44, 100, 30);
    button->SetAnchors(akRight | akBottom);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(8, 8, 200, 21);
    edit->SetAnchors(akLeft | akTop | akRight);
    auto* fixed = new TEdit(&form);
    fixed->SetParent(&form);
    fixed->SetBounds(8, 40, 50, 21);

    form.SetBounds(0, 0, 725, 525);
    // Right and bottom anchors keep those 24 and 14 pixel gaps. The edit, anchored on both sides,
    // widens by 725-342=383, and the edit with default anchors stays where it was.
    EXPECT_EQ(button->BoundsRect(), Bounds(725 - 124, 525 - 44, 100, 30));
    EXPECT_EQ(edit->BoundsRect(), Bounds(8, 8, 200 + 725 - 342, 21));
    EXPECT_EQ(fixed->BoundsRect(), Bounds(8, 40, 50, 21));
}

TEST(Layout, PanelBevelsShrinkTheAlignArea) {
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 100, 50);
    panel.SetBevelOuter(bvRaised);
    panel.SetBevelInner(bvLowered);
    panel.SetBorderWidth(2);
    auto* child = new TPanel(&panel);
    child->SetParent(&panel);
    child->SetAlign(alClient);
    // The two bevels and the border width of 2 together inset the align area by 4 on every side,
    // so the 100x50 panel leaves 4..96 by 4..46 for its client child.
    EXPECT_EQ(child->BoundsRect(), Rect(4, 4, 96, 46));
}

TEST(Layout, FormClientSizeAndCentring) {
    // A fixed 1024x768 screen makes the centring arithmetic predictable.
    SetScreenSizeProvider([] { return TSize{1024, 768}; });
    TForm form(nullptr);
    form.SetBorderStyle(bsDialog);
    form.SetClientWidth(342);
    form.SetClientHeight(267);
    EXPECT_EQ(form.ClientWidth(), 342);
    EXPECT_EQ(form.ClientHeight(), 267);
    EXPECT_EQ(Screen()->Width(), 1024);
    form.SetPosition(poScreenCenter);
    form.Show();
    // For example, a form 350 wide would get a Left of (1024-350)/2 = 337.
    EXPECT_EQ(form.Left(), (1024 - form.Width()) / 2);
    EXPECT_EQ(form.Top(), (768 - form.Height()) / 2);
    form.Hide();
}

// The offscreen desktop has one screen; a size provider sizes the primary.
TEST(Layout, TheScreensOfTheDesktop) {
    // The check uses whatever size the screen reports, so it holds whether or not an earlier test
    // has already set a size provider.
    const std::vector<TRect> screens = Screen()->Monitors();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0], Rect(0, 0, Screen()->Width(), Screen()->Height()));
    SetScreenSizeProvider([] { return TSize{1024, 768}; });
    EXPECT_EQ(Screen()->Monitors(), std::vector<TRect>{Rect(0, 0, 1024, 768)});
}

TEST(Fonts, SizeAndHeightAt96Dpi) {
    struct Case {
        int height;
        int size;
    } cases[] = {{-11, 8}, {-13, 10}, {-16, 12}, {-9, 7}, {-14, 11}, {-8, 6}};
    for (const auto& c : cases) {
        TFont f;
        f.SetHeight(c.height);
        EXPECT_EQ(f.Size(), c.size) << c.height;
    }
    TFont f;
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(f.Height(), -11); // the default font: size 8
    f.SetSize(10);
    // Going the other way, 10 points is 10*96/72, about 13.3 pixels, which gives -13.
    EXPECT_EQ(f.Height(), -13);
    f.SetSize(10); // unchanged: no event
    f.SetStyle(fsBold | fsItalic);
    // Only the first SetSize(10) and the SetStyle call fire OnChange.
    EXPECT_EQ(changes, 2);
    TFont copy;
    copy.Assign(f);
    EXPECT_TRUE(copy.SameAs(f));
}

TEST(Controls, ChangingTheFontSwitchesParentFontOff) {
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    form.Font()->SetName("Arial");
    EXPECT_TRUE(label->ParentFont());
    EXPECT_EQ(label->Font()->Name(), "Arial");
    // Once the label's own font is changed it stops following the form, so the later change to
    // Courier does not reach it.
    label->Font()->SetHeight(-20);
    EXPECT_FALSE(label->ParentFont());
    form.Font()->SetName("Courier");
    EXPECT_EQ(label->Font()->Name(), "Arial");
}

TEST(Controls, OwnerDestroysItsComponentsAndReferencesSeeIt) {
    auto* form = new TForm(nullptr);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    // The reference is cleared when its component is destroyed, here by the owner's delete.
    TComponentRef<TEdit> ref(edit);
    EXPECT_EQ(form->ComponentCount(), 1);
    delete form;
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST(Controls, ComboBoxItemsAndOwnerDrawing) {
    TForm form(nullptr);
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetStyle(csOwnerDrawFixed);
    combo->AddItem(u"one");
    combo->AddItem(u"two");
    EXPECT_EQ(combo->ItemCount(), 2);
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), u"two");
    std::vector<int> drawn;
    combo->OnDrawItem = [&](TObject*, int index, const TRect&, TOwnerDrawState state) {
        drawn.push_back(index);
        EXPECT_TRUE(state & odComboBoxEdit);
    };
    form.Show();
    // Painting the combo runs OnDrawItem for its edit part, which draws the selected item, index
    // 1.
    guitest::Grab(combo);
    form.Hide();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), 1);
}

TEST(Controls, MemoTextUsesCrLf) {
    TMemo memo(nullptr);
    memo.SetText(u"a\r\nb");
    EXPECT_EQ(memo.Text(), u"a\r\nb");
    EXPECT_EQ(memo.LineCount(), 2);
    EXPECT_EQ(memo.Line(1), u"b");
}

TEST(Controls, TimerRunsItsHandler) {
    TTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(1);
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    // Up to 200 messages are handled, stopping as soon as two ticks have arrived.
    for (int i = 0; i < 200 && ticks < 2; ++i)
        Application()->HandleMessage();
    EXPECT_GE(ticks, 2);
    timer.SetEnabled(false);
}

TEST(Controls, ClipboardKeepsUnicodeText) {
    // Non-ASCII characters and a CR LF pair have to come back unchanged.
    Clipboard()->SetAsText(u"Zürich \u4E2D\r\nline");
    EXPECT_EQ(Clipboard()->AsText(), u"Zürich \u4E2D\r\nline");
}

TEST(Controls, ExceptionsOfHandlersAreShownNotThrownIntoQt) {
    // The scripted dialogs record the messages that would be shown, so the test can read them
    // instead of a dialog appearing.
    guitest::ScriptedDialogs dialogs;
    TForm form(nullptr);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->OnClick = [](TObject*) { throw std::runtime_error("boom"); };
    form.Show();
    guitest::Click(button, 3, 3);
    form.Hide();
    // The handler's exception surfaces as exactly one message carrying its text.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, u"boom");
}
