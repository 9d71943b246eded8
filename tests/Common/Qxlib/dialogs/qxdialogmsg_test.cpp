/*
 * Tests the message boxes shown by MsgQuestion, MsgQuestionWarning, MsgError, MsgWarning and
 * MsgInformation. It checks which button has the focus and how keys and clicks answer, the header,
 * picture and buttons of each kind, and how the client height grows with the lines and stops at
 * the screen. It also checks how language texts and the application title reach the box. Each test
 * uses WithBox to arm a callback for the modal box, then makes the call that shows it and checks
 * what the call returns. SetUp fixes the screen size and TearDown clears the message boxes and the
 * message texts, so no test sees another's state.
 */
#include "Common/Qxlib/dialogs/qxdialogmsg.h"

#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogrules.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "platform/core/clock.h"
#include "platform/gui/buttons.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"
#include "tests/Common/Qxlib/dialogs/stay_on_top_parameters.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace platform;
using donotuse::TQXDialogMsg;

namespace {

class MessageBoxTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterMessageBoxes();
        // A fixed 1024 by 768 screen makes the height limits checked below exact, whatever the
        // machine's real screen is.
        SetScreenSizeProvider([] { return TSize{1024, 768}; });
    }
    void TearDown() override {
        // Freeing the message instance drops any language file a test opened, so its texts cannot
        // reach the next test.
        SetMessageBoxes(nullptr);
        TQXMessage::FreeInstance();
    }

    // Runs the action on the box that the call brings up, and the call.
    template <typename Call> auto WithBox(std::function<void(TQXDialogMsg*)> action, Call call) {
        // The callback is armed before the call because the call blocks in the box's modal loop;
        // the action is expected to close the box with a click or a key so that the call can
        // return.
        guitest::OnNextModal([action](TCustomForm* form) {
            auto* box = dynamic_cast<TQXDialogMsg*>(form);
            // ASSERT_NE inside this lambda only leaves the lambda, so the action is skipped when
            // the modal form is not a message box.
            ASSERT_NE(box, nullptr);
            action(box);
        });
        return call();
    }
};

// The button that has the focus when the box comes up.
TWinControl* Focused(TQXDialogMsg* box) {
    // Pending events are processed first so that the focus given while the box shows has settled
    // before ActiveControl is read.
    guitest::ProcessEvents();
    return box->ActiveControl();
}

// The key goes to the focused control, as a real keystroke would.
void PressOn(TQXDialogMsg* box, uint16_t key) { guitest::PressKey(Focused(box), key); }

WideString Lines(int n) {
    WideString text;
    for (int i = 1; i <= n; ++i)
        text += (i > 1 ? u"\r\n" : u"") + platform::Utf8ToUtf16("line " + std::to_string(i));
    return text;
}

} // namespace

TEST_F(MessageBoxTest, EnterPressesTheFocusedButtonAndEscDoesNothing) {
    struct Case {
        const char* what;
        // The kinds without an answer return nothing, so their lambdas use the comma operator to
        // return true, which their Ok case then expects.
        std::function<bool(const WideString&)> call;
        bool answer;
        const char16_t* focused;
    } cases[] = {
        {"question: Oui", [](const WideString& t) { return MsgQuestion(t); }, true, u"Oui"},
        {"question warning: Non", [](const WideString& t) { return MsgQuestionWarning(t); }, false,
         u"Non"},
        {"error: Ok", [](const WideString& t) { return MsgError(t), true; }, true, u"Ok"},
        {"warning: Ok", [](const WideString& t) { return MsgWarning(t), true; }, true, u"Ok"},
        {"information: Ok", [](const WideString& t) { return MsgInformation(t), true; }, true,
         u"Ok"},
    };
    for (const Case& c : cases) {
        bool stayedAfterEsc = false;
        WideString focusedCaption;
        bool answer = WithBox(
            [&](TQXDialogMsg* box) {
                // Escape comes first; the box must still be up with no modal result, and only then
                // does Enter close it through the focused button.
                PressOn(box, VK_ESCAPE);
                guitest::ProcessEvents();
                stayedAfterEsc = box->Visible() && box->ModalResult() == mrNone;
                focusedCaption = Focused(box)->Caption();
                PressOn(box, VK_RETURN);
            },
            [&] { return c.call(u"Sure?"); });
        EXPECT_TRUE(stayedAfterEsc) << c.what;
        EXPECT_EQ(focusedCaption, WideString(c.focused)) << c.what;
        EXPECT_EQ(answer, c.answer) << c.what;
    }
}

// Clicking the other button gives the opposite of the Enter defaults above: Non on a question
// gives false, Oui on a question warning gives true.
TEST_F(MessageBoxTest, QuestionsAnswerByTheButtonClicked) {
    EXPECT_FALSE(WithBox([](TQXDialogMsg* box) { box->Button2->Click(); },
                         [] { return MsgQuestion(u"Delete?"); }));
    EXPECT_TRUE(WithBox([](TQXDialogMsg* box) { box->Button1->Click(); },
                        [] { return MsgQuestionWarning(u"Delete?"); }));
}

TEST_F(MessageBoxTest, BoxShowsHeaderTextPictureAndButtonsOfItsKind) {
    WithBox(
        [](TQXDialogMsg* box) {
            EXPECT_EQ(box->Label->Caption(), u"Question (Attention)");
            EXPECT_EQ(box->StaticText->Caption(), u"Really?");
            EXPECT_TRUE(box->ImageWarning->Visible());
            EXPECT_FALSE(box->ImageQuestion->Visible());
            EXPECT_FALSE(box->Button0->Visible());
            EXPECT_EQ(box->Button1->Caption(), u"Oui");
            EXPECT_EQ(box->Button2->Caption(), u"Non");
            EXPECT_FALSE(box->Button3->Visible());
            EXPECT_FALSE(box->Button4->Visible());
            box->Button2->Click();
        },
        [] { return MsgQuestionWarning(u"Really?"); });
    // An error box uses only Button0, while a question warning uses Button1 and Button2; MsgError
    // returns nothing, so the call lambda returns 0 for WithBox.
    WithBox(
        [](TQXDialogMsg* box) {
            EXPECT_EQ(box->Label->Caption(), u"Erreur");
            EXPECT_TRUE(box->ImageError->Visible());
            EXPECT_EQ(box->Button0->Caption(), u"Ok");
            EXPECT_FALSE(box->Button1->Visible());
            box->Button0->Click();
        },
        [] { return MsgError(u"Broken"), 0; });
}

namespace {

// What a grab of the message text shows: the columns and rows of its dark
// (text) pixels, and the bands of rows that hold them, one per line.
struct TextInk {
    // The -1 values stay when no dark pixel is found; bands counts runs of consecutive rows that
    // hold ink.
    int left = -1, right = -1, bottom = -1, bands = 0;
};

TextInk InkOf(const TBitmap& shot) {
    TextInk ink;
    bool inBand = false;
    for (int y = 0; y < shot.Height(); ++y) {
        bool any = false;
        for (int x = 0; x < shot.Width(); ++x) {
            const TColor c = shot.Pixel(x, y);
            // A pixel counts as ink when each of its three 8-bit colour channels is below 100;
            // black passes, while a light grey background such as 0xC0C0C0 does not.
            if ((c & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && ((c >> 16) & 0xFF) < 100) {
                any = true;
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.bottom = y;
            }
        }
        // A band starts on a row with ink that follows a row without, so two text lines separated
        // by blank rows count as 2.
        ink.bands += any && !inBand ? 1 : 0;
        inBand = any;
    }
    return ink;
}

} // namespace

// A long line wraps at word boundaries, as a centred static control's does,
// and the box grows by the wrapped lines: no text is cut at any edge.
TEST_F(MessageBoxTest, LongLinesWrapAndTheBoxGrowsForThem) {
    const WideString sentence =
        u"The transponder 2045117 is already given to bib 12 DUPONT Marie: take it away from "
        u"her and give it to the new skier now?"; // 120 characters
    // The length guard keeps the sentence long enough to wrap if the text is edited.
    ASSERT_EQ(sentence.size(), 120u);
    struct Case {
        const char* name;
        WideString text;
    } cases[] = {
        {"one long line", sentence},
        {"four long lines",
         sentence + u"\r\n" + sentence + u"\r\n" + sentence + u"\r\n" + sentence},
    };
    for (const Case& c : cases) {
        TextInk ink;
        int lines = 0, width = 0, height = 0, clientHeight = 0;
        WithBox(
            [&](TQXDialogMsg* box) {
                // LineCount at the control's own width counts the wrapped lines, not the line
                // breaks in the text.
                lines = box->StaticText->LineCount(box->StaticText->Width());
                width = box->StaticText->Width();
                height = box->StaticText->Height();
                clientHeight = box->ClientHeight();
                ink = InkOf(guitest::Grab(box->StaticText));
                box->Button1->Click();
            },
            [&] { return MsgQuestion(c.text); });
        SCOPED_TRACE(c.name);
        // More lines than the text's own breaks (1 in the first case, 4 in the second) proves that
        // wrapping happened.
        EXPECT_GT(lines, CountTextLinesWide(c.text));
        EXPECT_EQ(clientHeight, lines > 3 ? MsgBoxClientHeight(lines) : 128);
        EXPECT_EQ(ink.bands, lines);
        // Ink strictly inside the left, right and bottom edges means no glyph was cut off.
        EXPECT_GT(ink.left, 0);
        EXPECT_LT(ink.right, width - 1);
        EXPECT_LT(ink.bottom, height - 1);
    }
}

TEST_F(MessageBoxTest, HeightFollowsTheLinesFromTheFourth) {
    struct Case {
        int lines, clientHeight;
    } cases[] = {{0, 128}, {3, 128}, {4, 141}, {10, 219}};
    for (const Case& c : cases) {
        int height = 0;
        WithBox(
            [&](TQXDialogMsg* box) {
                height = box->ClientHeight();
                box->Button0->Click();
            },
            [&] { return MsgInformation(Lines(c.lines)), 0; });
        EXPECT_EQ(height, c.clientHeight) << c.lines;
    }
}

// Sixty lines would need 13*60+89 = 869 pixels, more than the 768-120 = 648 limit. Each kind must
// therefore cap its height and show the whole text in the scrolling Memo in place of StaticText.
TEST_F(MessageBoxTest, EveryKindStopsAtTheScreenAndScrollsItsText) {
    const WideString text = Lines(60); // would be 869 pixels of client height
    std::function<void()> calls[] = {
        [&] { MsgError(text); },           [&] { MsgWarning(text); },
        [&] { MsgInformation(text); },     [&] { MsgQuestion(text); },
        [&] { MsgQuestionWarning(text); },
    };
    for (auto& call : calls) {
        int height = 0;
        bool scrolls = false;
        WideString memo;
        WithBox(
            [&](TQXDialogMsg* box) {
                height = box->ClientHeight();
                scrolls = box->Memo->Visible() && !box->StaticText->Visible();
                memo = box->Memo->Text();
                (box->Button0->Visible() ? box->Button0 : box->Button2)->Click();
            },
            [&] { return call(), 0; });
        // The outer height was set to the limit; the window frame, known only
        // once the box is on screen, comes off the client area.
        EXPECT_LE(height, 768 - 120);
        // The lower bound leaves 40 pixels for the window frame taken off the client area.
        EXPECT_GT(height, 768 - 120 - 40);
        EXPECT_TRUE(scrolls);
        EXPECT_EQ(memo, text);
    }
}

TEST_F(MessageBoxTest, ShortTextKeepsTheStaticTextOnALargeScreen) {
    // On a 1200-pixel screen the 869 pixels fit, so the same sixty lines keep the static text at
    // full height.
    SetScreenSizeProvider([] { return TSize{1920, 1200}; });
    WithBox(
        [](TQXDialogMsg* box) {
            EXPECT_TRUE(box->StaticText->Visible());
            EXPECT_FALSE(box->Memo->Visible());
            EXPECT_EQ(box->ClientHeight(), 13 * 60 + 89);
            box->Button0->Click();
        },
        [] { return MsgWarning(Lines(60)), 0; });
}

TEST_F(MessageBoxTest, HeaderAndButtonsFollowTheLanguageTexts) {
    TestFolder folder;
    // The rows are inserted after the file is opened and are still found, so the texts are read
    // when the box is built.
    TQXMessage::Instance()->OpenLanguageFile(folder / u"en.qxlg", false, u":");
    TQXDb db(TQXDb::KindSqlite);
    ASSERT_TRUE(db.Open(folder / u"en.qxlg", u"", u"", false));
    db.Exec("INSERT INTO TMESSAGE VALUES('Common','064','Question')");
    db.Exec("INSERT INTO TMESSAGE VALUES('Common','066','Yes')");
    db.Exec("INSERT INTO TMESSAGE VALUES('Common','067','No')");
    WithBox(
        [](TQXDialogMsg* box) {
            EXPECT_EQ(box->Button1->Caption(), u"Yes");
            EXPECT_EQ(box->Button2->Caption(), u"No");
            box->Button1->Click();
        },
        [] { return MsgQuestion(u"Go?"); });
}

TEST_F(MessageBoxTest, CaptionIsTheApplicationTitle) {
    Application()->SetTitle(u"Race display");
    WithBox(
        [](TQXDialogMsg* box) {
            EXPECT_EQ(box->Caption(), u"Race display");
            box->Button0->Click();
        },
        [] { return MsgInformation(u"Hello"), 0; });
    // The title is reset so later tests see the default caption.
    Application()->SetTitle(u"");
}

// As a floating window with its own loop, the box closes itself on a button.
TEST_F(MessageBoxTest, StayOnTopBoxesCloseOnTheirButtons) {
    // While parameters lives, the boxes float; both a click and Enter must still end the call with
    // the right answer.
    StayOnTopParameters parameters;
    EXPECT_TRUE(WithBox([](TQXDialogMsg* box) { box->Button1->Click(); },
                        [] { return MsgQuestion(u"Go?"); }));
    EXPECT_FALSE(WithBox([](TQXDialogMsg* box) { PressOn(box, VK_RETURN); },
                         [] { return MsgQuestionWarning(u"Go?"); }));
}

TEST_F(MessageBoxTest, BoxWithACloseTickClosesItself) {
    // The third argument is a tick count 50 ahead of now; with no button pressed, ShowModal
    // returns mrCancel once it passes. Button0 is shown by hand because the box is built directly,
    // not through a Msg call.
    TQXDialogMsg box(nullptr, false, TickCount32() + 50);
    box.Button0->SetVisible(true);
    EXPECT_EQ(box.ShowModal(), mrCancel);
}
