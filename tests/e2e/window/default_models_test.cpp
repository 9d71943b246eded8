// The default models on a sample event, in the real main window with the
// program's mediator, at their own 800 x 600 and rescaled to 1920 x 1080 as
// the setup dialog's resize does: the event's titles, a label above each
// grid and the status counts are on the screen, whole (fitted to their width,
// not cut at the bottom, covered by nothing) and painted.

#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/utils/gui/qxlibcanvastext.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "app/mainform.h"
#include "app/programmediator.h"
#include "app/startup.h"
#include "display/displaygrid.h"
#include "display/displayshape.h"
#include "display/displaytext.h"
#include "mediator/mediator.h"
#include "platform/core/files.h"
#include "tests/support/event_working_folder.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/no_setup_dialog_display.h"
#include "tests/support/sample/sample_event.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Answers left, top, right and bottom with right and bottom exclusive, from the control's own
// position: a control at 10, 20 sized 100 x 30 gives {10, 20, 110, 50}.
platform::TRect BoundsOf(const platform::TControl* control) {
    return {control->Left(), control->Top(), control->Left() + control->Width(),
            control->Top() + control->Height()};
}

// Uses strict comparisons, so rectangles that only share an edge do not overlap: {0,0,10,10} and
// {10,0,20,10} fail on 10 < 10.
bool Overlap(const platform::TRect& a, const platform::TRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Builds a sample event and copies both default models into the working folder, then starts the
// real main window on it. The test body then loads each model in turn.
class DefaultModelsTest : public EventWorkingFolderTest {
protected:
    void SetUp() override {
        EventWorkingFolderTest::SetUp();
        ASSERT_TRUE(BuildSampleEvent(folder / u"Events", TSampleEventOptions(), &race));
        // The models are copied byte for byte in binary mode, so the test body can load them from
        // the working folder by their bare names.
        for (const char* name : {"default_800_600.dis", "default1_800_600.dis"}) {
            std::string bytes;
            ASSERT_TRUE(platform::ReadWholeFile(
                platform::Utf8ToUtf16(std::string(QX_DEFAULT_MODELS_DIR) + name), bytes));
            std::ofstream(platform::FsPath(folder / platform::Utf8ToUtf16(name)), std::ios::binary)
                << bytes;
        }
        TQXIniFile user(folder / u"user.ini");
        user.WriteString(u"Parameters", u"VERSION", u"5");
        // The online directory points at the sample event's folder, with its trailing slash.
        user.WriteString(u"Parameters", u"ONLINE_DIRECTORY", folder / u"Events/");
        user.WriteString(u"Parameters", u"ADJUST_ONLINE_DIRECTORY", u"1");

        // Services are registered and the display is set before the form exists. TearDown undoes
        // this in reverse, destroying the form before clearing the display.
        RegisterProgramServices(ReadProgramSettings(folder / u"user.ini"));
        SetMediatorDisplay(&display);
        form = std::make_unique<TMainForm>(nullptr);
        // With the form's timer off, only Tick drives the window's loop, on the test's clock.
        form->Timer()->SetEnabled(false);
        guitest::ShowAndActivate(form.get());
        // One pass of the loop loads the event, which is then required.
        Tick();
        ASSERT_TRUE(GetMediator()->IsEventLoaded());
    }
    void TearDown() override {
        form.reset();
        SetMediatorDisplay(nullptr);
        SetDisplayMediatorMaker(nullptr);
        EventWorkingFolderTest::TearDown();
    }

    // Each pass is 100 ms later on the test clock. Processing events afterwards lets the window
    // paint what the pass changed.
    void Tick() {
        clock.Advance(100);
        form->TimerTimer(nullptr);
        guitest::ProcessEvents();
    }

    // The texts the screen must show, by content key.
    std::map<int, WideString> Expected() const {
        // currentHeat counts from 1, hence the minus one.
        const TSampleHeat& heat = race.heats[static_cast<size_t>(race.currentHeat - 1)];
        // Indexed by status, with slot 0 unused. Only written lines with status 1 to 3 count. For
        // example, written lines with statuses 1, 1 and 3 give {0, 2, 0, 1}, so keys 112, 113 and
        // 114 expect "2", "0" and "1".
        int byStatus[4] = {};
        for (const TSampleStart& line : heat.lines)
            if (line.written && line.status > 0 && line.status < 4)
                ++byStatus[line.status];
        const auto number = [](size_t n) { return platform::AsciiToWide(std::to_string(n)); };
        return {
            {14, u"Giant Slalom"},
            {15, u"FIS Europa Cup - Val Nivora"},
            {91, u"Classement"},
            {101, u"Arrivée"},
            {95, u"En course"},
            {97, u"Départ"},
            {110, u"Liste :"},
            {109, u"Classés :"},
            {102, u"Absents :"},
            {103, u"Abandons :"},
            {104, u"Disqualifiés :"},
            {120, number(heat.lines.size())},
            {112, number(static_cast<size_t>(byStatus[1]))},
            {113, number(static_cast<size_t>(byStatus[2]))},
            {114, number(static_cast<size_t>(byStatus[3]))},
        };
    }

    // Checks the screen as painted now.
    void CheckScreen(int width, int height) {
        // The client size is checked first, so a window left at the wrong size stops the check
        // before any bounds are compared.
        ASSERT_EQ(form->ClientWidth(), width);
        ASSERT_EQ(form->ClientHeight(), height);
        const platform::TBitmap screen = guitest::Grab(form.get());
        const std::map<int, WideString> expected = Expected();
        // The module list counts from 1 to Count inclusive.
        TQXList2<TDisplayModule*>& modules = *form->GetModuleList();
        std::map<int, TDisplayText*> texts;
        std::vector<platform::TRect> grids;
        for (int i = 1; i <= modules.Count(); ++i) {
            // Texts are collected during the same walk, so a grid finds only the labels of text
            // modules listed before it.
            if (auto* text = dynamic_cast<TDisplayText*>(modules.Get(i)))
                texts[text->DisplayType] = text;
            if (auto* grid = dynamic_cast<TDisplayGrid*>(modules.Get(i))) {
                grids.push_back(BoundsOf(grid->Grid()));
                // Every grid has a label right above it.
                bool labelled = false;
                for (int key : {91, 101, 95, 97})
                    if (const auto it = texts.find(key); it != texts.end()) {
                        // A label counts when it ends at or above the grid's top, at most 4 px
                        // higher, with the same left edge. A label bottom of 96 over a grid top of
                        // 100 passes; 95 does not.
                        const platform::TRect label = BoundsOf(it->second->Label());
                        labelled |= label.bottom <= grids.back().top &&
                                    grids.back().top - label.bottom <= 4 &&
                                    label.left == grids.back().left;
                    }
                EXPECT_TRUE(labelled) << "grid of kind " << grid->ContentKind;
            }
        }
        ASSERT_EQ(grids.size(), 4u);
        // The classified: a count of the ranking, and the race has some.
        ASSERT_EQ(texts.count(119), 1u);
        // StrToIntDef falls back to 0, so an empty or non-numeric caption fails this check.
        EXPECT_GT(StrToIntDef(texts[119]->Label()->Caption(), 0), 0);
        std::vector<platform::TRect> placed;
        for (const auto& [key, want] : expected) {
            SCOPED_TRACE(key);
            ASSERT_EQ(texts.count(key), 1u);
            platform::TLabel* label = texts[key]->Label();
            WideString shown = label->Caption();
            // A right-justified caption carries one extra trailing character, which is dropped
            // before comparing. The empty check guards pop_back.
            if (label->Alignment() == platform::taRightJustify && !shown.empty())
                shown.pop_back();
            EXPECT_EQ(shown, want);
            const platform::TRect r = BoundsOf(label);
            EXPECT_TRUE(label->Visible());
            EXPECT_GE(r.left, 0);
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.right, width);
            EXPECT_LE(r.bottom, height);
            for (const platform::TRect& grid : grids)
                EXPECT_FALSE(Overlap(r, grid));
            for (const platform::TRect& other : placed)
                EXPECT_FALSE(Overlap(r, other));
            // Each label is compared only with those placed before it, so every pair is checked
            // once.
            placed.push_back(r);
            // Whole: it fits its width at a readable size and its height.
            platform::TCanvas* canvas = label->Canvas();
            // The canvas takes the label's font so that the measurements below match what is
            // painted.
            canvas->Font = *label->Font();
            // The font size must be at least 70% of the module's FontSize: a FontSize of 20 needs
            // a size of 14 or more.
            EXPECT_GE(label->Font()->Size() * 10, texts[key]->FontSize * 7);
            EXPECT_LE(CanvasTextWidth(canvas, label->Caption()), r.right - r.left);
            EXPECT_LE(CanvasTextHeight(canvas, label->Caption()), r.bottom - r.top);
            // Painted in its colour.
            int ink = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    ink += guitest::NearColor(screen.Pixel(x, y), label->Font()->Color(), 40);
            EXPECT_GT(ink, 10);
        }
    }

    TSampleEvent race;
    NoSetupDialogDisplay display;
    std::unique_ptr<TMainForm> form;
};

TEST_F(DefaultModelsTest, TitlesGridLabelsAndCountsAreOnTheScreenAtBothSizes) {
    for (const char16_t* model : {u"default_800_600.dis", u"default1_800_600.dis"}) {
        SCOPED_TRACE(platform::Utf16ToUtf8(model));
        // CheckScreen asserts the client size, so for the second model the window must be back at
        // 800 x 600 after this load, though the first model left it at 1920 x 1080.
        ASSERT_TRUE(form->LoadModel(folder / model, false));
        for (int i = 0; i < 3; ++i)
            Tick();
        {
            SCOPED_TRACE("800 x 600");
            CheckScreen(800, 600);
        }
        // The setup dialog's resize: every module rescaled, then the window.
        TQXList2<TDisplayModule*>& modules = *form->GetModuleList();
        // The arguments are old and new width, then old and new height. The modules are rescaled
        // before the window is resized, in the order named above.
        for (int i = 1; i <= modules.Count(); ++i)
            modules.Get(i)->Rescale(800, 1920, 600, 1080);
        form->SetClientWidth(1920);
        form->SetClientHeight(1080);
        for (int i = 0; i < 3; ++i)
            Tick();
        SCOPED_TRACE("1920 x 1080");
        CheckScreen(1920, 1080);
    }
}

} // namespace
