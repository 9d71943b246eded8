/*
 * Tests the display modules: the registry that builds a module from a kind code, the rescaling of
 * bounds and font sizes, the descriptions, and how each kind refreshes. Refreshes are driven by
 * the scripted mediator and the controllable clock of the DisplayTest fixture. Text modules are
 * checked for shrinking their font to fit and for refitting on a two-second period, also when the
 * tick count passes 32 bits. Image modules are checked for rotating user logos and for loading
 * pictures by number or by a file name whose case differs. The last test installs an editor for
 * each kind and puts the previous editors back at the end.
 */
#include "Common/Qxlib/utils/gui/qxlibcanvastext.h"
#include "display/displaybitmap.h"
#include "display/displayshape.h"
#include "display/displaytext.h"
#include "tests/display/display_fixture.h"
#include "tests/support/current_folder_guard.h"
#include "tests/support/gui/gui_test_support.h"

#include <map>
#include <memory>
#include <vector>

namespace {

using ModulesTest = DisplayTest;

// Codes 1, 2, 3 and 11 each make a module whose kind name and kind code match. The gaps between
// them, the codes next to them and -1 make none, and a null module reports kind 0.
TEST(ModuleRegistry, CodesMakeTheirKindsAndNothingElse) {
    const struct {
        int code;
        const char16_t* name;
    } cases[] = {{0, nullptr}, {1, u"TEXT"},  {2, u"SHAPE"}, {3, u"IMAGE"}, {4, nullptr},
                 {5, nullptr}, {10, nullptr}, {11, u"GRID"}, {12, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        // SCOPED_TRACE tags any failure with the code being tried.
        SCOPED_TRACE(c.code);
        // The unique_ptr owns whatever the registry returns, so each case frees its module.
        std::unique_ptr<TDisplayModule> module(CreateDisplayModule(c.code));
        if (!c.name) {
            EXPECT_EQ(module, nullptr);
            continue;
        }
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(module->GetKindName(), c.name);
        EXPECT_EQ(GetModuleKind(module.get()), c.code);
    }
    EXPECT_EQ(GetModuleKind(nullptr), 0);
}

// Entry 2 starts with another value to show that it is overwritten; entry 7 shows that entries for
// codes without a kind are left alone.
TEST(ModuleRegistry, KindNamesOverwriteTheirEntriesOnly) {
    std::map<int, WideString> names{{2, u"other"}, {7, u"kept"}};
    BuildModuleKindNames(names);
    EXPECT_EQ(names[1], u"TEXT");
    EXPECT_EQ(names[2], u"SHAPE");
    EXPECT_EQ(names[3], u"IMAGE");
    EXPECT_EQ(names[11], u"GRID");
    EXPECT_EQ(names[7], u"kept");
}

// Multiplying before dividing keeps the precision. 13*800/1024 is about 10.16, which gives 10,
// where an integer ratio 800/1024 would already be 0. Likewise a font of 20 at 1024 to 800 is
// 15.6, which gives 15, and 10*1024/800 = 12.8 gives 12.
TEST(ModuleRegistry, ScalingTruncatesAfterTheProduct) {
    const struct {
        int oldW, newW, oldH, newH;
        platform::TRect before, after;
        int font, scaledFont;
    } cases[] = {
        {800, 1024, 600, 768, platform::Bounds(10, 10, 100, 50), platform::Bounds(12, 12, 128, 64),
         10, 12},
        {1024, 800, 768, 600, platform::Bounds(13, 0, 0, 0), platform::Bounds(10, 0, 0, 0), 20, 15},
        {800, 400, 600, 300, platform::Bounds(0, 0, 800, 600), platform::Bounds(0, 0, 400, 300), 20,
         10},
    };
    for (const auto& c : cases) {
        TDisplayShape shape;
        shape.Shape()->SetBoundsRect(c.before);
        // Rescale takes the old and new width, then the old and new height.
        shape.Rescale(c.oldW, c.newW, c.oldH, c.newH);
        EXPECT_EQ(shape.Shape()->BoundsRect(), c.after);
        EXPECT_EQ(RescaleFontSize(c.font, c.oldW, c.newW, c.oldH, c.newH), c.scaledFont);
    }
}

TEST_F(ModulesTest, DescriptionsNameWhatTheModuleShows) {
    // Only key 12 has a name, so DisplayType 12 resolves to it and 13 gives an empty description.
    mediatorGuard.Mediator().textKeys = {{12, u"Heure"}};
    TDisplayText text;
    text.Label()->SetCaption(u"Départ été");
    // A plain caption is described in quotes, as it stands.
    EXPECT_EQ(text.GetDescription(), u"\"Départ été\"");
    text.DisplayType = TDisplayText::UserTextType;
    EXPECT_EQ(text.GetDescription(), u"USER TEXT");
    text.DisplayType = 12;
    EXPECT_EQ(text.GetDescription(), u"Heure");
    text.DisplayType = 13;
    EXPECT_EQ(text.GetDescription(), u"");

    TDisplayShape shape;
    const std::pair<platform::TShapeType, const char16_t*> shapes[] = {
        {platform::stRectangle, u"RECT"},
        {platform::stRoundRect, u"ROUND RECT"},
        {platform::stEllipse, u"ELLIPSE"},
        {platform::stCircle, u""}};
    // stCircle has no name, so a shape type that is not listed is described by an empty string.
    for (const auto& [type, description] : shapes) {
        shape.Shape()->SetShape(type);
        EXPECT_EQ(shape.GetDescription(), description);
    }

    TDisplayBitmap image;
    image.PictureFile = u"logos/Sponsor.png";
    // The picture path is upper-cased whole, folder included.
    EXPECT_EQ(image.GetDescription(), u"LOGOS/SPONSOR.PNG");
    image.DisplayType = TDisplayBitmap::MakerLogoType;
    EXPECT_EQ(image.GetDescription(), u"MARLEK LOGO");
    image.DisplayType = TDisplayBitmap::UserLogosType;
    EXPECT_EQ(image.GetDescription(), u"USER LOGO");
    image.DisplayType = 5;
    EXPECT_EQ(image.GetDescription(), u"");
}

// The largest size at which the text fits the label, found from the nominal size.
int FittingSize(platform::TLabel* label, const WideString& text, int nominal) {
    // The label's own canvas and font are used, so widths are measured the way the label draws the
    // text.
    platform::TCanvas* canvas = label->Canvas();
    canvas->Font = *label->Font();
    // Counts down one point at a time from the nominal size and answers 0 when no positive size
    // fits.
    for (int size = nominal; size > 0; --size) {
        canvas->Font.SetSize(size);
        if (CanvasTextWidth(canvas, text) <= label->Width())
            return size;
    }
    return 0;
}

// Each test starts from a text module of DisplayType 20 that is 150 wide, with a nominal FontSize
// of 40 and a label font of the same size.
class TextFitTest : public DisplayTest {
protected:
    TextFitTest() {
        text = AddModule(new TDisplayText());
        text->DisplayType = 20;
        text->Label()->SetBounds(0, 0, 150, 60);
        text->FontSize = 40;
        text->Label()->Font()->SetSize(40);
    }
    ScriptedDisplayMediator& mediator() { return mediatorGuard.Mediator(); }
    TDisplayText* text;
};

TEST_F(TextFitTest, ALongTextShrinksAndAShorterOneStartsAgainFromTheNominalSize) {
    const WideString longText = u"Competitor with a very long name";
    mediator().texts[20] = longText;
    text->RefreshContent();
    EXPECT_EQ(text->Label()->Caption(), longText);
    const int fitted = text->Label()->Font()->Size();
    EXPECT_LT(fitted, 40);
    EXPECT_EQ(fitted, FittingSize(text->Label(), longText, 40));

    mediator().texts[20] = u"Ab";
    // Only 100 ms pass, so the refit comes from the changed text, not from the two-second period.
    clock.Advance(100);
    text->RefreshContent();
    EXPECT_EQ(text->Label()->Font()->Size(), FittingSize(text->Label(), u"Ab", 40));
    EXPECT_GT(text->Label()->Font()->Size(), fitted);
    EXPECT_EQ(text->FontSize, 40);
}

TEST_F(TextFitTest, AnUnchangedTextIsFittedAgainOnlyEveryTwoSeconds) {
    text->Label()->SetAlignment(platform::taRightJustify);
    mediator().texts[20] = u"12:00";
    text->RefreshContent();
    // Right justification shows the text with a trailing space, so "12:00" becomes "12:00 ".
    EXPECT_EQ(text->Label()->Caption(), u"12:00 ");
    const int fitted = text->Label()->Font()->Size();

    // A changed width is noticed by the periodic check, not at once: the text
    // with its trailing space counts as unchanged.
    text->Label()->SetWidth(20);
    // 1900 ms after the first fit is still under two seconds, so there is no refit; after 200 ms
    // more (2100 in all) the narrower width is applied.
    clock.Advance(1900);
    text->RefreshContent();
    EXPECT_EQ(text->Label()->Font()->Size(), fitted);
    clock.Advance(200);
    text->RefreshContent();
    EXPECT_LT(text->Label()->Font()->Size(), fitted);
}

// The clock starts 500 ms before 2^32. The first 100 ms stay below it and bring no refit, while
// the further 2400 ms (2500 in all) cross it and must still count as elapsed time.
TEST_F(TextFitTest, FittingIsDueAgainAfterTheTickCountPassesThirtyTwoBits) {
    clock.SetTickCount((uint64_t{1} << 32) - 500);
    mediator().texts[20] = u"12:00";
    text->RefreshContent();
    const int fitted = text->Label()->Font()->Size();
    text->Label()->SetWidth(20);
    clock.Advance(100);
    text->RefreshContent();
    EXPECT_EQ(text->Label()->Font()->Size(), fitted);
    clock.Advance(2400);
    text->RefreshContent();
    EXPECT_LT(text->Label()->Font()->Size(), fitted);
}

// The nominal size is set to 20 after the first fit. Halving both dimensions gives 10 for the
// nominal size and for the label font at once, and the width goes from 150 to 75.
TEST_F(TextFitTest, RescaleHalvesTheNominalSizeAndRefitsAtTheNextTick) {
    mediator().texts[20] = u"Ab";
    text->RefreshContent();
    text->FontSize = 20;
    text->Rescale(800, 400, 600, 300);
    EXPECT_EQ(text->FontSize, 10);
    EXPECT_EQ(text->Label()->Font()->Size(), 10);
    EXPECT_EQ(text->Label()->Width(), 75);
}

// The form's user text is taken at the first refresh. A change shows only once two seconds have
// passed: not after 1500 ms, but after 2100 ms.
TEST_F(ModulesTest, AUserTextModuleFollowsTheWindowWithinTwoSeconds) {
    auto* text = AddModule(new TDisplayText());
    text->DisplayType = TDisplayText::UserTextType;
    form->UserText = u"Bienvenue";
    text->RefreshContent();
    EXPECT_EQ(text->Label()->Caption(), u"Bienvenue");
    form->UserText = u"Pause";
    clock.Advance(1500);
    text->RefreshContent();
    EXPECT_EQ(text->Label()->Caption(), u"Bienvenue");
    clock.Advance(600);
    text->RefreshContent();
    EXPECT_EQ(text->Label()->Caption(), u"Pause");
}

// Without a DisplayType set, the caption is kept whatever the mediator holds for key 0.
TEST_F(ModulesTest, AFixedTextNeverChanges) {
    auto* text = AddModule(new TDisplayText());
    text->Label()->SetCaption(u"Titre");
    mediatorGuard.Mediator().texts[0] = u"other";
    text->RefreshContent();
    EXPECT_EQ(text->Label()->Caption(), u"Titre");
}

// The keyed shape is hidden while the mediator has no text for key 30 and shown once that text is
// "3".
TEST_F(ModulesTest, AShapeWithAKeyIsShownWhileItsTextIsNotEmpty) {
    auto* keyed = AddModule(new TDisplayShape());
    keyed->VisibleKey = 30;
    auto* always = AddModule(new TDisplayShape());
    always->Shape()->SetVisible(false);

    keyed->RefreshContent();
    always->RefreshContent();
    EXPECT_FALSE(keyed->Shape()->Visible());
    EXPECT_FALSE(always->Shape()->Visible()); // without a key visibility is left alone
    mediatorGuard.Mediator().texts[30] = u"3";
    keyed->RefreshContent();
    EXPECT_TRUE(keyed->Shape()->Visible());
}

// Writes 4x4 PNG logos into the test folder, fills the form's three user logo slots and the
// duration, then adds a user-logos image module and refreshes it once.
class UserLogoTest : public DisplayTest {
protected:
    WideString Logo(const char16_t* name) {
        const WideString path = folder / name;
        // Every pixel gets one colour; the tests check only the 4-pixel width.
        guitest::WriteTestImage(path, "png", 4, 4, [](int, int) { return 0xFF0000FFu; });
        return path;
    }
    // Advances the clock and refreshes; answers the logo shown.
    int After(uint64_t ms) {
        clock.Advance(ms);
        image->RefreshContent();
        return image->CurrentLogo();
    }
    void Start(const WideString& first, const WideString& second, const WideString& third,
               int duration) {
        form->UserLogo[0] = first;
        form->UserLogo[1] = second;
        form->UserLogo[2] = third;
        form->UserLogoDuration = duration;
        image = AddModule(new TDisplayBitmap());
        image->DisplayType = TDisplayBitmap::UserLogosType;
        image->RefreshContent();
    }
    TDisplayBitmap* image = nullptr;
};

// With a 5000 ms duration the first logo stays for 4000 ms and gives way by 5100. Each further
// 5100 ms moves on one logo, and after the third the rotation wraps to 0.
TEST_F(UserLogoTest, LogosFollowEachOtherEveryDuration) {
    Start(Logo(u"a.png"), Logo(u"b.png"), Logo(u"c.png"), 5000);
    EXPECT_EQ(image->CurrentLogo(), 0);
    EXPECT_EQ(image->LoadedFileName(), form->UserLogo[0]);
    EXPECT_EQ(image->Picture()->Width(), 4);
    EXPECT_EQ(After(4000), 0);
    EXPECT_EQ(After(1100), 1);
    EXPECT_EQ(image->LoadedFileName(), form->UserLogo[1]);
    EXPECT_EQ(After(5100), 2);
    EXPECT_EQ(After(5100), 0);
}

// Six steps of 2600 ms (15600 in all) span three durations, yet logo 0 stays, because the empty
// second slot sends the cycle back to the first.
TEST_F(UserLogoTest, AnEmptySecondLogoSendsTheCycleBackToTheFirst) {
    Start(Logo(u"a.png"), u"", Logo(u"c.png"), 5000);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(After(2600), 0);
    EXPECT_EQ(image->LoadedFileName(), form->UserLogo[0]);
}

// The duration changes after the switch to logo 1. The next refresh shows logo 0 again, which
// stays through 3000 ms and gives way at 3100 ms after the restart.
TEST_F(UserLogoTest, AChangedDurationRestartsTheRotation) {
    Start(Logo(u"a.png"), Logo(u"b.png"), u"", 5000);
    EXPECT_EQ(After(5100), 1);
    form->UserLogoDuration = 3000;
    EXPECT_EQ(After(1000), 0);
    EXPECT_EQ(After(2000), 0);
    EXPECT_EQ(After(1100), 1);
}

// The rotation starts 3000 ms before 2^32. Logo 1 comes 5100 ms later, past the boundary, and the
// two logos then alternate every 5100 ms.
TEST_F(UserLogoTest, TheRotationGoesOnPastThirtyTwoBitsOfTicks) {
    clock.SetTickCount((uint64_t{1} << 32) - 3000);
    Start(Logo(u"a.png"), Logo(u"b.png"), u"", 5000);
    EXPECT_EQ(After(1000), 0);
    EXPECT_EQ(After(1000), 0);
    EXPECT_EQ(After(3100), 1);
    EXPECT_EQ(After(5100), 0);
    EXPECT_EQ(After(5100), 1);
}

TEST_F(ModulesTest, ADataImageTakesThePictureNumberAndFileOfTheMediator) {
    // The model has one module of code 3 (an image) with DISPLAY_TYPE 5. Before its first refresh
    // the module reports -1.
    const WideString path = WriteModel("[Parameters]\nMODULE_COUNT=1\nMODULE_1=3\n[Module1]\n"
                                       "DISPLAY_TYPE=5\nWIDTH=200\nHEIGHT=100\n");
    ASSERT_TRUE(form->LoadModel(path, false));
    auto* image = Module<TDisplayBitmap>(1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->DataImage(), -1);
    image->RefreshContent();
    EXPECT_EQ(image->DataImage(), 0);

    const WideString picture = folder / u"Flag.png";
    guitest::WriteTestImage(picture, "png", 6, 3, [](int, int) { return 0xFF00FF00u; });
    // The mediator names the file in lower case, while it was written as Flag.png.
    mediatorGuard.Mediator().bitmapFiles[5] = folder / u"flag.png";
    image->RefreshContent();
    EXPECT_EQ(image->Picture()->Width(), 6);
    // An empty file name from the mediator leaves the picture empty, with a width of 0.
    mediatorGuard.Mediator().bitmapFiles[5] = u"";
    image->RefreshContent();
    EXPECT_EQ(image->Picture()->Width(), 0);
}

TEST_F(ModulesTest, APictureFileOfTheStartFolderIsFoundWhateverItsCase) {
    // The test folder becomes the current folder for the rest of the test.
    CurrentFolderGuard inFolder(folder.Path());
    guitest::WriteTestImage(folder / u"Logo.PNG", "png", 5, 7,
                            [](int, int) { return 0xFFFF0000u; });
    const WideString path =
        WriteModel("[Parameters]\nMODULE_COUNT=2\nMODULE_1=3\nMODULE_2=3\n"
                   "[Module1]\nPICTURE=logo.png\n[Module2]\nPICTURE=none.png\n");
    ASSERT_TRUE(form->LoadModel(path, false));
    EXPECT_EQ(Module<TDisplayBitmap>(1)->Picture()->Width(), 5);
    // A PICTURE with no matching file leaves the picture empty.
    EXPECT_EQ(Module<TDisplayBitmap>(2)->Picture()->Width(), 0);
    // The description is the PICTURE value as written in the model, upper-cased, not the name of
    // the file found.
    EXPECT_EQ(Module<TDisplayBitmap>(1)->GetDescription(), u"LOGO.PNG");
}

TEST_F(ModulesTest, MovingAndFontSteps) {
    auto* text = AddModule(new TDisplayText());
    text->Label()->SetBounds(10, 10, 50, 20);
    // MoveBy shifts the left and top and keeps the width and height.
    text->MoveBy(5, -3);
    EXPECT_EQ(text->Label()->BoundsRect(), platform::Bounds(15, 7, 50, 20));
    const int size = text->FontSize;
    // A font step changes the nominal size and the label font alike.
    text->ChangeFontSize(2);
    EXPECT_EQ(text->FontSize, size + 2);
    EXPECT_EQ(text->Label()->Font()->Size(), size + 2);
}

} // namespace

namespace {

// SetDisplayModuleEditor answers the editor it replaces. The text editor sees the label opaque and
// at its nominal size of 30 rather than the fitted 12, and the label is transparent again
// afterwards.
TEST_F(ModulesTest, EditingRunsTheKindsEditorWithItsCaption) {
    std::vector<WideString> captions;
    bool opaqueWhileEditing = false;
    int sizeWhileEditing = 0;
    auto previousText =
        SetDisplayModuleEditor(dmkText, [&](TDisplayModule& module, const WideString& caption) {
            captions.push_back(caption);
            auto& text = dynamic_cast<TDisplayText&>(module);
            opaqueWhileEditing = !text.Label()->Transparent();
            sizeWhileEditing = text.Label()->Font()->Size();
        });
    auto previousImage = SetDisplayModuleEditor(
        dmkImage, [&](TDisplayModule&, const WideString& caption) { captions.push_back(caption); });

    auto* text = AddModule(new TDisplayText());
    text->FontSize = 30;
    text->Label()->Font()->SetSize(12); // shrunk to fit a long text
    text->EditParameters();
    EXPECT_TRUE(opaqueWhileEditing);
    EXPECT_EQ(sizeWhileEditing, 30);
    EXPECT_TRUE(text->Label()->Transparent());
    TDisplayBitmap image;
    image.EditParameters();
    TDisplayShape shape;
    // The shape kind has no editor here, so its caption never reaches the list.
    shape.EditParameters(); // no editor registered: nothing happens
    EXPECT_EQ(captions, (std::vector<WideString>{u"Paramètres Texte", u"Paramètres Image"}));

    // Putting back the editors answered by the first calls keeps these editors from reaching other
    // tests.
    SetDisplayModuleEditor(dmkText, previousText);
    SetDisplayModuleEditor(dmkImage, previousImage);
}

} // namespace
