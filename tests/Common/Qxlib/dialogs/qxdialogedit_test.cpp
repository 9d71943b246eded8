/*
 * Tests the small input popup from two sides. The pure rules InputPopupWidth and
 * InputPopupPosition are checked against fixed numbers, and the InputText, InputNumber and
 * InputChoice calls are driven through a real modal run. Each GUI test first arms OnPopup, which
 * hooks the next modal form, casts it to TQXDialogEdit and runs an action that must end the run
 * with Enter, Esc or a button. The arming must come before the Input call it is meant for.
 * ScreenSize pins the screen size that placement reads, for the span of one test.
 */
#include "Common/Qxlib/dialogs/qxdialogedit.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxupdown.h"
#include "Common/Qxlib/dialogs/qxdialogrules.h"
#include "Common/Qxlib/utils/gui/qxlibcanvastext.h"
#include "tests/Common/Qxlib/dialogs/stay_on_top_parameters.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QWidget>

#include <functional>

using namespace platform;
using donotuse::TQXDialogEdit;

namespace {

// Pins the screen size for a test.
class ScreenSize {
public:
    // Installs a provider that reports the given size in place of the screen's own; the destructor
    // clears the provider again, so later tests are not pinned.
    ScreenSize(int width, int height) {
        SetScreenSizeProvider([width, height] { return TSize{width, height}; });
    }
    ~ScreenSize() { SetScreenSizeProvider(nullptr); }
};

// Arms the action for the popup that the next Input call brings up.
void OnPopup(std::function<void(TQXDialogEdit*)> action) {
    // The hook fires for the next modal form only. ASSERT_NE inside the lambda returns from the
    // lambda alone. Processing events first lets the popup finish showing and take focus before
    // the action reads or presses anything.
    guitest::OnNextModal([action](TCustomForm* form) {
        auto* popup = dynamic_cast<TQXDialogEdit*>(form);
        ASSERT_NE(popup, nullptr);
        guitest::ProcessEvents();
        action(popup);
    });
}

// Sends Enter to whichever control holds the focus, so the same helper serves the text, number and
// choice editors.
void PressEnter(TQXDialogEdit* p) {
    guitest::PressKey(dynamic_cast<TWinControl*>(p->ActiveControl()), VK_RETURN);
}

} // namespace

// The cases fit width = max(250, caption + 24, widest item + 50). A caption of 300 gives 324, 226
// gives 250 and 227 gives 251. An item of 260 gives 310. Items 100 and 199 give 249, so the floor
// of 250 applies. Caption 400 with item 260 takes 424 over 310.
TEST(InputPopupRules, TheWidthFollowsTheCaptionAndTheItems) {
    struct Case {
        int caption;
        std::vector<int> items;
        int width;
    };
    for (const Case& c :
         {Case{300, {}, 324}, Case{0, {}, 250}, Case{226, {}, 250}, Case{227, {}, 251},
          Case{40, {260}, 310}, Case{40, {100, 199}, 250}, Case{400, {260}, 424}}) {
        EXPECT_EQ(InputPopupWidth(c.caption, c.items), c.width) << c.caption;
    }
}

// Uses one 800 x 600 screen and a 250 x 89 popup. (0, 0) means centre: (800 - 250) / 2 = 275, and
// (600 - 89) / 2 = 255 after rounding down. Other places are clamped into the screen, so the far
// corner is 550, 511. A popup wider than the screen is pinned at x = 0.
TEST(InputPopupRules, APopupIsCentredOrKeptOnTheScreen) {
    struct Case {
        const char* what;
        int x, y, w, h;
        TPoint at;
    };
    const std::vector<Case> cases = {
        {"centred", 0, 0, 250, 89, {275, 255}},
        {"left edge", 0, 200, 250, 89, {0, 200}},
        {"top edge", 100, 0, 250, 89, {100, 0}},
        {"fits", 300, 400, 250, 89, {300, 400}},
        {"past the right and bottom", 700, 580, 250, 89, {550, 511}},
        {"before the left and top", -40, -10, 250, 89, {0, 0}},
        {"wider than the screen", 300, 300, 900, 89, {0, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputPopupPosition(c.x, c.y, c.w, c.h, {Rect(0, 0, 800, 600)}), c.at) << c.what;
}

// With several screens a popup stays on the screen it is placed on: the one
// holding its corner, or else the nearest; (0, 0) centres it on the primary.
TEST(InputPopupRules, APopupIsKeptOnTheScreenItIsPlacedOn) {
    // The primary, a larger screen on its right and one on its left, lower.
    const std::vector<TRect> desktop = {Bounds(0, 0, 800, 600), Bounds(800, 0, 1024, 768),
                                        Bounds(-1280, 100, 1280, 1024)};
    struct Case {
        const char* what;
        std::vector<TRect> screens;
        int x, y, w;
        TPoint at;
    };
    // Bounds takes an origin and a size, so the second screen spans x 800 to 1824 and y 0 to 768.
    // Past its corner gives 1824 - 250 = 1574 and 768 - 89 = 679. (700, 100) lies on the primary,
    // so x is clamped to 550 there. (1000, 900) lies on no screen and is kept within the nearest
    // one. With the primary at x 1024, the centre is 1024 + 275 = 1299.
    const std::vector<Case> cases = {
        {"on the second screen", desktop, 900, 100, 250, {900, 100}},
        {"past the second screen's corner", desktop, 1700, 700, 250, {1574, 679}},
        {"from the primary across to the second", desktop, 700, 100, 250, {550, 100}},
        {"below the second screen, on none", desktop, 1000, 900, 250, {1000, 679}},
        {"above the left screen, nearest to it", desktop, -600, 50, 250, {-600, 100}},
        {"past the left screen's left edge", desktop, -1500, 500, 250, {-1280, 500}},
        {"wider than the second screen", desktop, 900, 300, 1100, {800, 300}},
        {"centred on the primary", desktop, 0, 0, 250, {275, 255}},
        {"centred on a primary right of the other",
         {Bounds(1024, 0, 800, 600), Bounds(0, 0, 1024, 768)},
         0,
         0,
         250,
         {1299, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputPopupPosition(c.x, c.y, c.w, 89, c.screens), c.at) << c.what;
}

// Enter returns true with the initial text exactly as given, trailing space included. Esc returns
// false and leaves the caller's string as it was, even after typing and though the call passed a
// different initial text.
TEST(InputText, EnterConfirmsTheInitialTextAndEscCancels) {
    WideString text = u"unchanged";
    OnPopup([](TQXDialogEdit* p) {
        EXPECT_TRUE(p->EditAlpha->Visible());
        EXPECT_FALSE(p->EditNum->Visible() || p->CB->Visible());
        EXPECT_EQ(p->ActiveControl(), p->EditAlpha);
        EXPECT_EQ(p->Label->Caption(), u"Serveur :");
        PressEnter(p);
    });
    EXPECT_TRUE(InputText(text, u"Serveur :", u"timing-pc ", 0, 0));
    EXPECT_EQ(text, u"timing-pc "); // not trimmed

    OnPopup([](TQXDialogEdit* p) {
        guitest::TypeText(p->EditAlpha, u"other");
        guitest::PressKey(p->EditAlpha, VK_ESCAPE);
    });
    EXPECT_FALSE(InputText(text, u"Serveur :", u"", 0, 0));
    EXPECT_EQ(text, u"timing-pc ");
}

// Clicking Ok or Annuler gives the same results as Enter and Esc. The accented and CJK text checks
// that the edit's text comes back unchanged.
TEST(InputText, TheButtonsAnswerAsEnterAndEsc) {
    WideString text;
    OnPopup([](TQXDialogEdit* p) {
        EXPECT_EQ(p->BtnOk->Caption(), u"Ok");
        EXPECT_EQ(p->BtnCancel->Caption(), u"Annuler");
        p->EditAlpha->SetText(u"Zürich 中");
        p->BtnOk->Click();
    });
    EXPECT_TRUE(InputText(text, u"?", u"", 0, 0));
    EXPECT_EQ(text, u"Zürich 中");
    OnPopup([](TQXDialogEdit* p) { p->BtnCancel->Click(); });
    EXPECT_FALSE(InputText(text, u"?", u"x", 0, 0));
    EXPECT_EQ(text, u"Zürich 中");
}

// The arguments after the caption are the initial value, the decimals, then the bounds -5 and 50.
// Typed values are clamped, so 99 comes back as 50 and -99 as -5, while 12 is kept. The up-down
// control stays hidden for this call.
TEST(InputNumber, ATypedNumberComesBackWithinItsBounds) {
    struct Case {
        const char16_t* typed;
        int expected;
    };
    for (const Case& c : {Case{u"99", 50}, Case{u"-99", -5}, Case{u"12", 12}}) {
        int value = 0;
        OnPopup([&](TQXDialogEdit* p) {
            EXPECT_TRUE(p->EditNum->Visible());
            EXPECT_FALSE(p->UpDown->Visible());
            p->EditNum->SetText(c.typed);
            PressEnter(p);
        });
        EXPECT_TRUE(InputNumber(value, u"N° :", 3, 0, -5, 50, 0, 0));
        EXPECT_EQ(value, c.expected) << platform::Utf16ToUtf8(c.typed);
    }
}

// 12345 with two decimals comes back as 12345, so the decimals only set up the editor and do not
// scale the value. The default range is -9999999 to 9999999, so 123456789 is clamped to 9999999.
// Esc keeps the 7 set before the call.
TEST(InputNumber, DecimalsAndTheDefaultRange) {
    int value = 0;
    OnPopup([](TQXDialogEdit* p) {
        EXPECT_EQ(p->EditNum->Decimal(), 2);
        PressEnter(p);
    });
    EXPECT_TRUE(InputNumber(value, u"DX :", 12345, 2, -100000, 100000, 0, 0));
    EXPECT_EQ(value, 12345);

    OnPopup([](TQXDialogEdit* p) {
        EXPECT_EQ(p->EditNum->Decimal(), 0);
        EXPECT_EQ(p->EditNum->Minimum(), -9999999);
        EXPECT_EQ(p->EditNum->Maximum(), 9999999);
        p->EditNum->SetText(u"123456789");
        PressEnter(p);
    });
    EXPECT_TRUE(InputNumberDefaultRange(value, u"N° :", 0, 0, 0));
    EXPECT_EQ(value, 9999999);

    value = 7;
    OnPopup([](TQXDialogEdit* p) { guitest::PressKey(p->EditNum, VK_ESCAPE); });
    EXPECT_FALSE(InputNumberDefaultRange(value, u"N° :", 1, 0, 0));
    EXPECT_EQ(value, 7);
}

// std::map iterates by key, so the box lists TEXT (1), SHAPE (2), IMAGE (3), GRID (11). A
// preselection of 0 matches no key, so the first item is shown and Enter returns its key 1. A
// preselection of 3 shows IMAGE and returns 3.
TEST(InputChoice, TheItemsComeInKeyOrderAndTheFirstIsTakenWithoutAPreselection) {
    const std::map<int, WideString> kinds = {
        {11, u"GRID"}, {2, u"SHAPE"}, {1, u"TEXT"}, {3, u"IMAGE"}};
    int key = 0;
    OnPopup([](TQXDialogEdit* p) {
        ASSERT_EQ(p->CB->ItemCount(), 4);
        EXPECT_EQ(p->CB->Item(0), u"TEXT");
        EXPECT_EQ(p->CB->Item(3), u"GRID");
        PressEnter(p);
    });
    EXPECT_TRUE(InputChoice(key, u"Type : ", 0, kinds, 0, 0));
    EXPECT_EQ(key, 1);

    OnPopup([](TQXDialogEdit* p) { PressEnter(p); });
    EXPECT_TRUE(InputChoice(key, u"Type : ", 3, kinds, 0, 0));
    EXPECT_EQ(key, 3);
}

// Measured in the popup's own font: a long caption or a long item widens it.
TEST(InputPopup, TheWidthFitsTheCaptionAndItems) {
    // Long runs of wide letters make the measured caption and item pass the 250 floor; the
    // EXPECT_GT below confirms that they did.
    const WideString caption(60, u'W');
    const WideString item(70, u'M');
    int shownWidth = 0, expected = 0;
    int key = 0;
    OnPopup([&](TQXDialogEdit* p) {
        TCanvas* canvas = p->Canvas();
        // The canvas is given the popup's font first, so the expected width is measured the way
        // the popup measures it.
        canvas->Font = *p->Font();
        expected =
            InputPopupWidth(CanvasTextWidth(canvas, caption), {CanvasTextWidth(canvas, item)});
        shownWidth = p->Width();
        EXPECT_EQ(p->Height(), 89);
        // The editor and the buttons follow the width.
        EXPECT_EQ(p->CB->Left() + p->CB->Width(), shownWidth - 32);
        EXPECT_EQ(p->BtnCancel->Left() + p->BtnCancel->Width(), shownWidth - 32);
        PressEnter(p);
    });
    EXPECT_TRUE(InputChoice(key, caption, 0, {{5, item}}, 0, 0));
    EXPECT_GT(expected, 250);
    EXPECT_EQ(shownWidth, expected);
}

// Applies the same clamping as the pure rule, now through a real popup on a pinned 800 x 600
// screen. (790, 590) ends at (550, 511), and (-300, 2000) at (0, 511).
TEST(InputPopup, APlaceOffTheScreenIsBroughtBackOnIt) {
    ScreenSize screen(800, 600);
    struct Case {
        int x, y;
        TPoint at;
    };
    for (const Case& c : {Case{0, 0, {275, 255}}, Case{0, 200, {0, 200}}, Case{120, 80, {120, 80}},
                          Case{790, 590, {550, 511}}, Case{-300, 2000, {0, 511}}}) {
        TPoint shown;
        WideString text;
        OnPopup([&](TQXDialogEdit* p) {
            shown = {p->Left(), p->Top()};
            PressEnter(p);
        });
        EXPECT_TRUE(InputText(text, u"Bib", u"", c.x, c.y));
        EXPECT_EQ(shown, c.at) << c.x << "," << c.y;
    }
}

// On a desktop of two screens (the test runs again on one), a popup placed
// on the second screen is shown there, kept within it.
TEST(InputPopup, APopupOnASecondScreenStaysThere) {
    const std::vector<TRect> desktop = {Bounds(0, 0, 800, 600), Bounds(800, 0, 1024, 768)};
    // With a single monitor, the test asks the support code to run it again on the two-screen
    // desktop and reports that run's result. Only the rerun reaches the cases below.
    if (Screen()->Monitors().size() == 1) {
        EXPECT_TRUE(guitest::RerunOnScreens(desktop));
        return;
    }
    ASSERT_EQ(Screen()->Monitors(), desktop);
    struct Case {
        int x, y;
        TPoint at;
        size_t screen;
    };
    // Each case names the index in desktop of the screen the window must land on. (1790, 760) is
    // kept on the second screen at (1574, 679), while (790, 100) stays on the primary at x 550.
    for (const Case& c : {Case{900, 100, {900, 100}, 1}, Case{1790, 760, {1574, 679}, 1},
                          Case{790, 100, {550, 100}, 0}, Case{0, 0, {275, 255}, 0}}) {
        TPoint shown;
        TRect window;
        WideString text;
        OnPopup([&](TQXDialogEdit* p) {
            shown = {p->Left(), p->Top()};
            // The Qt screen holding the native window shows where the popup really landed, beyond
            // what its coordinates say.
            const QRect on = p->Handle()->screen()->geometry();
            window = Bounds(on.x(), on.y(), on.width(), on.height());
            PressEnter(p);
        });
        EXPECT_TRUE(InputText(text, u"Bib", u"", c.x, c.y));
        EXPECT_EQ(shown, c.at) << c.x << "," << c.y;
        EXPECT_EQ(window, desktop[c.screen]) << c.x << "," << c.y;
    }
}

// A form shown over the popup keeps its Enter and Esc: the popup stays up.
TEST(InputPopup, KeysActOnlyWhileThePopupIsTheActiveModalWindow) {
    WideString text = u"before";
    // The -1 start tells whether the inner modal run returned at all.
    int innerResult = -1;
    bool stillUp = false;
    OnPopup([&](TQXDialogEdit* p) {
        TForm inner(nullptr);
        inner.SetBounds(10, 10, 200, 100);
        auto* edit = new TEdit(&inner);
        edit->SetParent(&inner);
        // Enter and Esc go to the inner form's edit. If neither ends the inner run, it is ended
        // here with mrOk so the test cannot hang. The popup is then checked to be still shown with
        // no modal result, so the keys did not reach it.
        innerResult = guitest::RunModal(&inner, [edit](TCustomForm* f) {
            guitest::PressKey(edit, VK_RETURN);
            guitest::PressKey(edit, VK_ESCAPE);
            guitest::ProcessEvents();
            if (f->ModalResult() == mrNone)
                f->SetModalResult(mrOk);
        });
        stillUp = p->Visible() && p->ModalResult() == mrNone;
        p->EditAlpha->SetText(u"after");
        PressEnter(p);
    });
    EXPECT_TRUE(InputText(text, u"Host", u"", 0, 0));
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(text, u"after");
    EXPECT_NE(innerResult, -1);
}

// Without a modal run of its own, a stay-on-top popup closes on Enter.
TEST(InputPopup, EnterAndEscAlsoEndAStayOnTopPopup) {
    // Kept for the whole test, so both Input calls below run with it in force.
    StayOnTopParameters stayOnTop;
    WideString text;
    OnPopup([](TQXDialogEdit* p) {
        p->EditAlpha->SetText(u"typed");
        PressEnter(p);
    });
    EXPECT_TRUE(InputText(text, u"Host", u"", 0, 0));
    EXPECT_EQ(text, u"typed");
    OnPopup([](TQXDialogEdit* p) { guitest::PressKey(p->EditAlpha, VK_ESCAPE); });
    EXPECT_FALSE(InputText(text, u"Host", u"", 0, 0));
}

// The popup's own drawing of an item writes the whole text, as the box does:
// the closed box looks like a box without the popup's drawing (the frame's
// shading may differ by a shade on the popup's background).
TEST(InputPopup, ChoiceItemsAreDrawnWhole) {
    // Mixed scripts in one item make a cut-off or wrongly drawn text show up in the pixels.
    const WideString item = u"Ωmega 中文 Ł";
    TBitmap reference;
    {
        TForm form(nullptr);
        form.SetBounds(0, 0, 300, 80);
        auto* box = new TQXComboBox(&form);
        box->SetParent(&form);
        // Gives the reference box the same size that the popup's box gets below, so the two grabs
        // can be compared pixel by pixel.
        box->SetBounds(8, 8, 208, 21);
        box->SetItem(1, item);
        guitest::ShowAndActivate(&form);
        box->SetFocus(); // as the popup's box has it
        guitest::ProcessEvents();
        reference = guitest::Grab(box);
        form.Hide();
    }
    TBitmap shown;
    int key = 0;
    OnPopup([&](TQXDialogEdit* p) {
        // Sets the popup's box to the reference width so both grabs come out the same size.
        p->CB->SetWidth(208);
        guitest::ProcessEvents();
        shown = guitest::Grab(p->CB);
        PressEnter(p);
    });
    EXPECT_TRUE(InputChoice(key, u"Type", 0, {{1, item}}, 0, 0));
    ASSERT_EQ(shown.Width(), reference.Width());
    ASSERT_EQ(shown.Height(), reference.Height());
    // Counts the pixels whose colours are not within 16 of each other. The allowance covers the
    // frame shading noted above; any other difference fails.
    int differing = 0;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
            differing += !guitest::NearColor(shown.Pixel(x, y), reference.Pixel(x, y), 16);
    EXPECT_EQ(differing, 0);
}
