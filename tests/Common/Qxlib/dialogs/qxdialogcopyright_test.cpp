// The about box offscreen on a manual clock: its two shapes, the logo's
// growth, the credit lines on screen and their drag, the ways it closes, the
// version check of its first tick and the links it opens.

#include "Common/Qxlib/dialogs/qxdialogcopyright.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "platform/core/clock.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"
#include "tests/Common/Qxlib/dialogs/maker_settings_guard.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/list_items.h"
#include "tests/support/net/loopback_http_server.h"
#include "tests/support/recording_link_opener.h"
#include "tests/support/scripted_message_boxes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

using namespace platform;
using nettest::HttpTestReply;
using nettest::LoopbackHttpServer;

namespace {

// The box opens at tick 1000: its lines start moving at 2500.
class CopyrightTest : public testing::Test {
protected:
    CopyrightTest() : clock_(LocalDateTime(), 1000), scoped_(clock_), settings_({}) {}

    std::unique_ptr<TQXDialogCopyright> Make(const AnsiString& version, int closeAfter,
                                             std::initializer_list<const char16_t*> lines) {
        return std::make_unique<TQXDialogCopyright>(nullptr, version, closeAfter, WideList(lines));
    }
    // Credit lines enough to fill the box for minutes.
    std::unique_ptr<TQXDialogCopyright> MakeLong(int closeAfter) {
        TQXList2<WideString> list;
        for (int i = 0; i < 500; ++i)
            list.Add(u"<0*.Credit line");
        return std::make_unique<TQXDialogCopyright>(nullptr, "", closeAfter, list);
    }
    void TickAt(TQXDialogCopyright* box, uint64_t tick) {
        clock_.SetTickCount(tick);
        box->TimerTimer(box->Timer);
    }

    ManualClock clock_;
    ScopedClock scoped_;
    MakerSettingsGuard settings_;
};

// The first row of the paint box, from the top, that holds a dark pixel left
// of x 60 (where the lines' text begins at 15); -1 when none.
int FirstDarkRow(TQXDialogCopyright* box) {
    guitest::ProcessEvents();
    TBitmap shot = guitest::Grab(box->PaintBox);
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 10; x < 60; ++x)
            if (guitest::NearColor(shot.Pixel(x, y), clBlack, 40))
                return y;
    return -1;
}

} // namespace

TEST_F(CopyrightTest, WithoutLinesAShortWindowThatClosesAfterItsTime) {
    auto box = Make("", 2000, {});
    EXPECT_EQ(box->ClientHeight(), 200);
    EXPECT_EQ(box->ClientWidth(), 397);
    EXPECT_FALSE(box->BtnClose->Visible());
    EXPECT_EQ(box->ImageMarlek->Width(), 199);
    EXPECT_EQ(box->BorderStyle(), bsNone);

    guitest::ShowAndActivate(box.get());
    TickAt(box.get(), 3000); // 2000 ms after the opening: not yet
    EXPECT_TRUE(box->Visible());
    EXPECT_EQ(box->ImageMarlek->Width(), 199);
    TickAt(box.get(), 3001);
    EXPECT_FALSE(box->Visible());
}

TEST_F(CopyrightTest, ItsOwnTimerEndsAModalRunAtTheCloseTime) {
    auto box = Make("", 2000, {});
    const int result = guitest::RunModal(box.get(), [this](TCustomForm*) {
        clock_.SetTickCount(3001); // the timer's next tick closes the box
    });
    EXPECT_EQ(result, mrCancel);
}

TEST_F(CopyrightTest, WithLinesTheLogoGrowsAndACloseButtonShows) {
    auto box = Make("", 0, {u"<2B.Credits", u"line"});
    EXPECT_EQ(box->ClientHeight(), 527);
    EXPECT_TRUE(box->BtnClose->Visible());
    EXPECT_EQ(box->BtnClose->Caption(), u"Fermer");
    struct Case {
        int sinceOpening;
        int width;
    } cases[] = {{0, 0}, {250, 0}, {325, 49}, {400, 99}, {549, 198}, {550, 199}, {2000, 199}};
    for (const Case& c : cases) {
        TickAt(box.get(), 1000 + c.sinceOpening);
        EXPECT_EQ(box->ImageMarlek->Width(), c.width) << c.sinceOpening;
    }
}

TEST_F(CopyrightTest, TheCloseButtonEndsAModalRunWithOk) {
    auto box = Make("", 0, {u"line"});
    const int result =
        guitest::RunModal(box.get(), [&](TCustomForm*) { guitest::Click(box->BtnClose, 10, 10); });
    EXPECT_EQ(result, mrOk);
}

TEST_F(CopyrightTest, LinesWaitThenMoveUpOnePixelEvery25Ms) {
    auto box = MakeLong(0);
    guitest::ShowAndActivate(box.get());
    TickAt(box.get(), 2500); // the end of the pause
    EXPECT_EQ(box->ScrollOffset, 0);
    EXPECT_EQ(FirstDarkRow(box.get()), 321 / 3);
    TickAt(box.get(), 3500);
    EXPECT_EQ(box->ScrollOffset, 40);
    EXPECT_EQ(FirstDarkRow(box.get()), 321 / 3 - 40);
}

TEST_F(CopyrightTest, TheEndOfTheLinesClosesTheWindow) {
    auto box = Make("", 0, {u"first", u"second"});
    guitest::ShowAndActivate(box.get());
    TickAt(box.get(), 2500 + 100 * 25); // 100 pixels up: the lines are still there
    EXPECT_TRUE(box->Visible());
    TickAt(box.get(), 2500 + 300 * 25); // 300 pixels up: gone
    EXPECT_FALSE(box->Visible());
}

TEST_F(CopyrightTest, DraggingMovesTheLinesBothWaysAndMovesTheCloseTime) {
    auto box = MakeLong(6000); // closes 6000 ms after opening, at tick 7000
    guitest::ShowAndActivate(box.get());
    auto down = [&](int y) { box->PaintBox->OnMouseDown(box->PaintBox, mbLeft, {}, 20, y); };
    auto move = [&](int y) { box->PaintBox->OnMouseMove(box->PaintBox, {}, 20, y); };
    auto up = [&](int y) { box->PaintBox->OnMouseUp(box->PaintBox, mbLeft, {}, 20, y); };

    TickAt(box.get(), 3500);
    EXPECT_EQ(box->ScrollOffset, 40);
    down(100);
    move(150); // down 50 pixels: 500 ms forward, 20 pixels
    TickAt(box.get(), 3500);
    EXPECT_EQ(box->ScrollOffset, 60);
    move(100); // up 50 pixels: 1000 ms back, 40 pixels
    TickAt(box.get(), 3500);
    EXPECT_EQ(box->ScrollOffset, 20);
    move(0); // up 100 more: held at the starting position
    TickAt(box.get(), 3500);
    EXPECT_EQ(box->ScrollOffset, 0);
    up(0);
    move(300); // no button: no drag
    TickAt(box.get(), 3500);
    EXPECT_EQ(box->ScrollOffset, 0);

    // Rewound by 1000 ms in all (500 forward, then 1500 back, the most that
    // the bound allowed): the close at 7000 moves to 8000.
    TickAt(box.get(), 7500);
    EXPECT_TRUE(box->Visible());
    TickAt(box.get(), 8001);
    EXPECT_FALSE(box->Visible());
}

TEST_F(CopyrightTest, DraggingBackDuringThePauseChangesNothing) {
    auto box = MakeLong(0);
    TickAt(box.get(), 1300); // opened 300 ms ago: the logo is growing
    const int logo = box->ImageMarlek->Width();
    const int64_t origin = box->ScrollOrigin;
    box->PaintBoxMouseDown(box->PaintBox, mbLeft, {}, 20, 200);
    box->PaintBoxMouseMove(box->PaintBox, {}, 20, 100);
    EXPECT_EQ(box->ScrollOrigin, origin);
    TickAt(box.get(), 1300);
    EXPECT_EQ(box->ImageMarlek->Width(), logo);
    EXPECT_EQ(box->ScrollOffset, 0);
}

TEST_F(CopyrightTest, TheFirstTickChecksTheVersionOnce) {
    LoopbackHttpServer server;
    server.Serve("/checklastversion.php", HttpTestReply::Ok("2.1.0"));
    TQXMakerSettings s;
    s.VersionServer = server.Url("/");
    MakerSettingsGuard settings(s);
    ScriptedMessageBoxes boxes;

    auto box = Make("2.0.9", 0, {});
    box->Software->SetCaption(u"Race Display");
    TickAt(box.get(), 1020);
    TickAt(box.get(), 1040);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/checklastversion.php?soft=Race%20Display");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "information");
    EXPECT_EQ(boxes.shown[0].text, u"Une nouvelle mise à jour (version 2.1.0) est disponible "
                                   u"sur notre site internet.");
    EXPECT_EQ(box->SoftwareB->Caption(), u"Race Display");

    // Up to date or failing: the about box shows nothing.
    server.Serve("/checklastversion.php", HttpTestReply::Status(404));
    auto quiet = Make("2.0.9", 0, {});
    TickAt(quiet.get(), 1060);
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(boxes.shown.size(), 1u);

    // No version text: no check.
    auto none = Make("", 0, {});
    TickAt(none.get(), 1080);
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(CopyrightTest, TheLogoAndThePartnerLinkOpenWebLinksOnly) {
    RecordingLinkOpener opener;
    auto box = Make("", 0, {});
    guitest::ShowAndActivate(box.get());
    struct Case {
        const char* site;
        bool opens;
    } cases[] = {
        {"https://www.example.org/", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
    };
    for (const Case& c : cases) {
        TQXMakerSettings s;
        s.WebSite = c.site;
        MakerSettingsGuard settings(s);
        opener.opened.clear();
        guitest::Click(box->ImageMarlek, 50, 20);
        EXPECT_EQ(opener.opened,
                  c.opens ? std::vector<std::string>{c.site} : std::vector<std::string>{})
            << c.site;
    }

    opener.opened.clear();
    box->ImagePartnerClick(nullptr); // no link set
    box->PartnerLink = u"javascript:alert(1)";
    box->ImagePartnerClick(nullptr);
    box->PartnerLink = u"https://partner.example.org/";
    box->ImagePartnerClick(nullptr);
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://partner.example.org/"});
}
