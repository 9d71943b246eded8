/*
 * Tests how a TDisplayForm saves and loads display models. Each test builds modules in memory or
 * writes model text with the fixture's WriteModel, loads it with LoadModel in strict or tolerant
 * mode, saves it back with SaveModel and checks the stored text with ReadModel. The fixture's
 * boxes record every message box shown, so each test can count the reports it expects. Files that
 * hold no model are expected to be renamed aside with a ".bad" suffix, and model keys are
 * exchanged through SetModelKeyText, where an empty text brings back the built-in key.
 */
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "display/displaybitmap.h"
#include "display/displaygrid.h"
#include "display/displayshape.h"
#include "display/displaytext.h"
#include "tests/display/display_fixture.h"

#include <set>
#include <string>
#include <vector>

namespace {

using ModelTest = DisplayTest;

// A three-module model whose second module's kind is the %d slot filled by ThreeModules. Kind 1
// loads as a text module and kind 2 as a shape. Module 2 has no section of its own, so every value
// it has comes from defaults.
const char* kThreeModules = "[Parameters]\nWIDTH=640\nHEIGHT=480\nCOLOR=clNavy\nMODULE_COUNT=3\n"
                            "MODULE_1=1\nMODULE_2=%d\nMODULE_3=2\n"
                            "[Module1]\nCAPTION=Titre\nWIDTH=100\nHEIGHT=20\n"
                            "[Module3]\nSHAPE=2\nWIDTH=50\n";

// The template plus one formatted int stays far below the 512-byte buffer, so snprintf never
// truncates here.
std::string ThreeModules(int secondKind) {
    char text[512];
    std::snprintf(text, sizeof text, kThreeModules, secondKind);
    return text;
}

// Files of the private temporary folder that hold a model's plain text.
std::vector<WideString> PlainModelFiles() {
    // rfind with position 0 only matches at the start, so this keeps the names that begin with
    // "model-".
    std::vector<WideString> found;
    for (const WideString& name : platform::ListFolderFileNames(TempDirectory()))
        if (name.rfind(u"model-", 0) == 0)
            found.push_back(name);
    return found;
}

// The model is saved, loaded into a second form and saved again. Equal bytes show that writing is
// deterministic and that reading keeps everything the writer stores, including the accented
// caption and the "&".
TEST_F(ModelTest, SecondSaveOfALoadedModelIsByteIdentical) {
    auto* text = AddModule(new TDisplayText());
    text->Label()->SetCaption(u"Départ à l'heure \u00E9t\u00E9 & co");
    text->Label()->SetBounds(10, 20, 300, 40);
    text->Label()->SetAlignment(platform::taCenter);
    text->FontSize = 24;
    auto* shape = AddModule(new TDisplayShape());
    shape->Shape()->SetShape(platform::stRoundRect);
    shape->VisibleKey = 7;
    auto* image = AddModule(new TDisplayBitmap());
    image->DisplayType = TDisplayBitmap::MakerLogoType;
    image->Stretch = true;
    image->AlignHorz = 2;
    form->SetClientWidth(800);
    form->SetClientHeight(600);
    form->SetColor(static_cast<TColor>(0x00FF8000));

    const WideString first = folder / u"first.dis";
    const WideString second = folder / u"second.dis";
    ASSERT_TRUE(form->SaveModel(first));
    // A fresh form with no owner, so the second save can only reflect what LoadModel read.
    TDisplayForm other(nullptr);
    ASSERT_TRUE(other.LoadModel(first, false));
    ASSERT_TRUE(other.SaveModel(second));

    std::string a, b;
    platform::ReadWholeFile(first, a);
    platform::ReadWholeFile(second, b);
    EXPECT_EQ(a, b);
    ASSERT_EQ(other.GetModuleList()->Count(), 3);
    // The text module was added first and is found at index 1, so the module list counts from 1.
    auto* loaded = dynamic_cast<TDisplayText*>(other.GetModuleList()->Get(1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Label()->Caption(), text->Label()->Caption());
    EXPECT_EQ(loaded->FontSize, 24);
    EXPECT_EQ(loaded->Label()->Alignment(), platform::taCenter);
    EXPECT_EQ(other.Color(), static_cast<TColor>(0x00FF8000));
    EXPECT_EQ(other.ClientWidth(), 800);
    // The window colour is stored as "$" followed by eight hex digits, not as a colour name.
    EXPECT_NE(ReadModel(first).find("COLOR=$00FF8000"), std::string::npos);
}

TEST_F(ModelTest, CaptionsAreCutTo255Characters) {
    auto* text = AddModule(new TDisplayText());
    // 300 accented characters come back as 255 of the same character, so the cut counts characters
    // and not encoded bytes.
    text->Label()->SetCaption(WideString(300, u'é'));
    const WideString path = folder / u"long.dis";
    ASSERT_TRUE(form->SaveModel(path));
    ASSERT_TRUE(form->LoadModel(path, false));
    EXPECT_EQ(Module<TDisplayText>(1)->Label()->Caption(), WideString(255, u'é'));
}

// The file stores 0 left, 1 right, 2 centred; the label keeps its own values.
TEST_F(ModelTest, AlignmentCodesOfTheFileMapToTheLabelAndBack) {
    // Code 7 is outside the map and reads as left-justified, the same as 0.
    const struct {
        int stored;
        platform::TAlignment alignment;
    } cases[] = {{0, platform::taLeftJustify},
                 {1, platform::taRightJustify},
                 {2, platform::taCenter},
                 {7, platform::taLeftJustify}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const WideString path = WriteModel("[Parameters]\nMODULE_COUNT=1\nMODULE_1=1\n[Module1]\n"
                                           "ALIGNMENT=" +
                                           std::to_string(c.stored) + "\n");
        ASSERT_TRUE(form->LoadModel(path, false));
        EXPECT_EQ(Module<TDisplayText>(1)->Label()->Alignment(), c.alignment);
        ASSERT_TRUE(form->SaveModel(path));
        // Code 7 comes back as 0, because the label only keeps the alignment it was mapped to.
        const int back = c.stored == 7 ? 0 : c.stored;
        EXPECT_NE(ReadModel(path).find("ALIGNMENT=" + std::to_string(back)), std::string::npos);
    }
}

// Kind 5 is unknown. A strict load fails, leaves no modules and shows no box. A tolerant load
// skips that module, renumbers module 3 as 2 and shows a single "Bad model" box.
TEST_F(ModelTest, UnknownKindsEmptyAStrictLoadAndAreSkippedByATolerantOne) {
    const WideString path = WriteModel(ThreeModules(5));
    EXPECT_FALSE(form->LoadModel(path, false));
    EXPECT_EQ(ModuleCount(), 0);
    EXPECT_TRUE(boxes.shown.empty());

    ASSERT_TRUE(form->LoadModel(path, true));
    ASSERT_EQ(ModuleCount(), 2);
    EXPECT_NE(Module<TDisplayText>(1), nullptr);
    EXPECT_NE(Module<TDisplayShape>(2), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, u"Bad model");
}

// Kinds 4 and 10 are both unknown and only the kind-1 module survives. The two bad modules still
// give one box per load, not one per module.
TEST_F(ModelTest, OneBadModelBoxPerLoad) {
    const WideString path = WriteModel("[Parameters]\nMODULE_COUNT=3\nMODULE_1=4\nMODULE_2=1\n"
                                       "MODULE_3=10\n");
    ASSERT_TRUE(form->LoadModel(path, true));
    EXPECT_EQ(ModuleCount(), 1);
    EXPECT_EQ(boxes.shown.size(), 1u);
    ASSERT_TRUE(form->LoadModel(path, true));
    EXPECT_EQ(boxes.shown.size(), 2u);
}

// The shape added beforehand must be gone after the load. The mediator's cache is cleared exactly
// once, even though no modules are created.
TEST_F(ModelTest, AnEmptyModelKeepsItsSizeAndColourAndClearsTheMediatorCache) {
    AddModule(new TDisplayShape());
    const WideString path =
        WriteModel("[Parameters]\nWIDTH=320\nHEIGHT=200\nCOLOR=clMaroon\nMODULE_COUNT=0\n");
    ASSERT_TRUE(form->LoadModel(path, false));
    EXPECT_EQ(ModuleCount(), 0);
    EXPECT_EQ(form->ClientWidth(), 320);
    EXPECT_EQ(form->ClientHeight(), 200);
    EXPECT_EQ(form->Color(), clMaroon);
    EXPECT_EQ(mediatorGuard.Mediator().cacheClears, 1);

    ASSERT_TRUE(form->SaveModel(path));
    const std::string plain = ReadModel(path);
    EXPECT_NE(plain.find("MODULE_COUNT=0"), std::string::npos);
    // With a count of zero the saved file has no module sections at all.
    EXPECT_EQ(plain.find("[Module"), std::string::npos);
}

// A model drawn for a wall of screens (three full-HD screens in a row, an
// 8K signal) is read and saved at its size; one saved with a mistyped size
// (80019 wide) would otherwise ask for a window larger than the machine can
// draw at every start, and is held at an 8K signal's.
TEST_F(ModelTest, AModelsSizeIsReadAsWrittenUpToTheLargestWindow) {
    // Each side is checked on its own. The mistyped case is held at 7680 by 4320, and the held
    // size is what gets saved.
    const struct {
        const char* width;
        const char* height;
        int clientWidth, clientHeight;
    } cases[] = {
        {"1920", "1080", 1920, 1080},   // one full-HD screen
        {"5760", "1080", 5760, 1080},   // three in a row
        {"3840", "2160", 3840, 2160},   // one 4K screen
        {"7680", "4320", 7680, 4320},   // an 8K signal
        {"80019", "99999", 7680, 4320}, // mistyped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const WideString path = WriteModel(std::string("[Parameters]\nWIDTH=") + c.width +
                                           "\nHEIGHT=" + c.height + "\nMODULE_COUNT=0\n");
        ASSERT_TRUE(form->LoadModel(path, false));
        EXPECT_EQ(form->ClientWidth(), c.clientWidth);
        EXPECT_EQ(form->ClientHeight(), c.clientHeight);
        ASSERT_TRUE(form->SaveModel(path));
        const std::string plain = ReadModel(path);
        // Matching the "\r\n" after the number makes sure the value ends there, so a longer number
        // that starts the same way would not pass.
        EXPECT_NE(plain.find("WIDTH=" + std::to_string(c.clientWidth) + "\r\n"), std::string::npos)
            << plain;
        EXPECT_NE(plain.find("HEIGHT=" + std::to_string(c.clientHeight) + "\r\n"),
                  std::string::npos)
            << plain;
    }
}

TEST_F(ModelTest, MalformedColoursAndFontsReadTheirDefaults) {
    // A FONT value is name;size;colour;style. In these cases "0100" reads as italic and "1001" as
    // bold plus underline. An empty colour, an unknown name or a bad "$" value falls back to
    // white, and unreadable font fields fall back to Arial, 8 and black.
    const struct {
        const char* colour;
        const char* font;
        TColor window;
        const char* fontName;
        int size;
        TColor fontColour;
        platform::TFontStyles style;
    } cases[] = {
        {"", "", clWhite, "Arial", 8, clBlack, 0},
        {"clNavy", "Verdana;14;clRed;0100", clNavy, "Verdana", 14, clRed, platform::fsItalic},
        {"$00FF8000", ";;;", static_cast<TColor>(0x00FF8000), "Arial", 8, clBlack, 0},
        {"not a colour", "Arial;big;clBlack;1", clWhite, "Arial", 8, clBlack, 0},
        {"$zz", "Courier;12;no colour;1001", clWhite, "Courier", 12, clBlack,
         platform::fsBold | platform::fsUnderline},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        const WideString path =
            WriteModel(std::string("[Parameters]\nCOLOR=") + c.colour +
                       "\nMODULE_COUNT=1\nMODULE_1=1\n[Module1]\nFONT=" + c.font +
                       "\nCOLOR=" + c.colour + "\n");
        ASSERT_TRUE(form->LoadModel(path, false));
        EXPECT_EQ(form->Color(), c.window);
        const platform::TFont* font = Module<TDisplayText>(1)->Label()->Font();
        EXPECT_EQ(font->Name(), c.fontName);
        EXPECT_EQ(font->Size(), c.size);
        EXPECT_EQ(font->Color(), c.fontColour);
        EXPECT_EQ(font->Style(), c.style);
        // The module's COLOR gets the same text as the window's, so the label's colour follows the
        // same parse and the same default.
        EXPECT_EQ(Module<TDisplayText>(1)->Label()->Color(), c.window);
    }
}

// Code 3 is unknown. It reads as a rectangle, is saved as 0, and the pen width is still read.
TEST_F(ModelTest, ShapesReadTheirTypeAndWriteOnlyKnownOnes) {
    const struct {
        int stored;
        platform::TShapeType shape;
        int written;
    } cases[] = {{0, platform::stRectangle, 0},
                 {1, platform::stRoundRect, 1},
                 {2, platform::stEllipse, 2},
                 {3, platform::stRectangle, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const WideString path = WriteModel("[Parameters]\nMODULE_COUNT=1\nMODULE_1=2\n[Module1]\n"
                                           "PEN_WIDTH=3\nSHAPE=" +
                                           std::to_string(c.stored) + "\n");
        ASSERT_TRUE(form->LoadModel(path, false));
        EXPECT_EQ(Module<TDisplayShape>(1)->Shape()->Shape(), c.shape);
        EXPECT_EQ(Module<TDisplayShape>(1)->Shape()->Pen().Width, 3);
        ASSERT_TRUE(form->SaveModel(path));
        EXPECT_NE(ReadModel(path).find("SHAPE=" + std::to_string(c.written)), std::string::npos);
    }
}

TEST_F(ModelTest, AFailedSaveIsReportedAndKeepsTheOldModel) {
    AddModule(new TDisplayShape());
    // The folder "missing" does not exist, so the save fails and reports it in one error box.
    EXPECT_FALSE(form->SaveModel(folder / u"missing/model.dis"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "error");

    // A model whose place is taken by a folder cannot be replaced.
    const WideString taken = folder.MakeFolder(u"taken.dis");
    EXPECT_FALSE(form->SaveModel(taken));
    EXPECT_TRUE(platform::DirectoryExists(taken));
    EXPECT_EQ(boxes.shown.size(), 2u);
}

// Whatever path a call takes (a good save or load, a file with no model, an absent file or a
// failed save), no "model-" file may be left in the temporary folder.
TEST_F(ModelTest, NoPlainModelIsLeftBehind) {
    AddModule(new TDisplayText());
    const WideString path = folder / u"model.dis";
    ASSERT_TRUE(form->SaveModel(path));
    ASSERT_TRUE(form->LoadModel(path, false));
    EXPECT_FALSE(form->LoadModel(WriteModel(ThreeModules(5), u"bad.dis"), false));
    EXPECT_FALSE(form->LoadModel(folder / u"absent.dis", false));
    EXPECT_FALSE(form->SaveModel(folder / u"missing/model.dis"));
    EXPECT_TRUE(PlainModelFiles().empty());
}

// Under another key a model reads as no model: it is kept aside, whole, and
// serves again under its own key.
TEST_F(ModelTest, AModelIsUnreadableUnderAnotherKey) {
    AddModule(new TDisplayText());
    const WideString path = folder / u"model.dis";
    ASSERT_TRUE(form->SaveModel(path));
    // Once the key changes, the earlier save can no longer be read. The failed load moves the file
    // to path + ".bad", which is why the rename back is needed before the reload.
    ASSERT_TRUE(SetModelKeyText(u"!?*"));
    form->ClearModules();
    EXPECT_FALSE(form->LoadModel(path, false));
    EXPECT_EQ(ModuleCount(), 0);
    // An empty text brings back the built-in key, under which the file was saved.
    SetModelKeyText(u"");
    ASSERT_TRUE(platform::RenameFile(path + u".bad", path));
    ASSERT_TRUE(form->LoadModel(path, false));
    EXPECT_EQ(ModuleCount(), 1);
}

// A file that reads but holds no model is renamed with ".bad" (".bad2" when
// that name is taken) before anything could save over it, its bytes as they
// were, and the operator is told once where it went; the modules on screen
// stay, so the current model is not saved empty afterwards; a real model,
// even an empty one, stays where it is.
TEST_F(ModelTest, AFileThatIsNoModelIsKeptAsideAndTheOperatorToldOnce) {
    const WideString path = folder / u"panovis.ini";
    // Returns the bytes that WriteModel puts on disk for the given text. Those cases therefore
    // hold a file stored the way models are, whose content still lacks what a model needs.
    const auto scrambled = [&](const std::string& plain) {
        WriteModel(plain, u"panovis.ini");
        std::string bytes;
        platform::ReadWholeFile(path, bytes);
        return bytes;
    };
    std::string noise;
    // 3000 bytes from a fixed formula of the index, so every run sees the same bytes.
    for (int i = 0; i < 3000; ++i)
        noise += static_cast<char>((i * 7919 + 13) % 256);
    // The tolerant flag never rescues a file that holds no model; each case must fail the same way
    // in both modes.
    const struct {
        const char* name;
        std::string bytes;
        bool tolerant;
    } cases[] = {
        {"random bytes", noise, false},
        {"random bytes, tolerant load", noise, true},
        {"an empty file", "", false},
        {"a model's plain text, never scrambled", ThreeModules(1), true},
        {"no Parameters section", scrambled("[Module1]\nMODULE_COUNT=2\n"), false},
        {"no module count", scrambled("[Parameters]\nWIDTH=800\nHEIGHT=600\n"), false},
        {"a count that is no number", scrambled("[Parameters]\nMODULE_COUNT=many\n"), true},
        {"a negative count", scrambled("[Parameters]\nMODULE_COUNT=-2\n"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no boxes and one shape on screen, so it can check that the failed
        // load leaves the screen as it was.
        boxes.shown.clear();
        form->ClearModules();
        AddModule(new TDisplayShape());
        // folder.Write stores the bytes exactly as given, unlike WriteModel.
        folder.Write(u"panovis.ini", c.bytes);
        EXPECT_FALSE(form->LoadModel(path, c.tolerant));
        EXPECT_EQ(ModuleCount(), 1);
        EXPECT_FALSE(platform::FileExists(path));
        std::string kept;
        ASSERT_TRUE(platform::ReadWholeFile(path + u".bad", kept));
        EXPECT_EQ(kept, c.bytes);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, "error");
        // The error text names where the file went.
        EXPECT_NE(boxes.shown[0].text.find(path + u".bad"), WideString::npos);
        // The next one does not take the place of the first.
        folder.Write(u"panovis.ini", "still no model");
        EXPECT_FALSE(form->LoadModel(path, c.tolerant));
        EXPECT_EQ(boxes.shown.size(), 2u);
        EXPECT_TRUE(platform::FileExists(path + u".bad2"));
        ASSERT_TRUE(platform::ReadWholeFile(path + u".bad", kept));
        EXPECT_EQ(kept, c.bytes);
        // Both copies are removed so the next case finds ".bad" free again.
        platform::DeleteFile(path + u".bad");
        platform::DeleteFile(path + u".bad2");
    }

    boxes.shown.clear();
    // A real model with zero modules loads, stays in place and shows no box.
    WriteModel("[Parameters]\nMODULE_COUNT=0\n", u"panovis.ini");
    EXPECT_TRUE(form->LoadModel(path, false));
    EXPECT_TRUE(platform::FileExists(path));
    EXPECT_FALSE(platform::FileExists(path + u".bad"));
    EXPECT_TRUE(boxes.shown.empty());
    // A file that cannot be read at all is not there to keep, and replaces
    // nothing either.
    AddModule(new TDisplayShape());
    // An absent file fails quietly: no box, and the shape just added stays on screen.
    EXPECT_FALSE(form->LoadModel(folder / u"absent.ini", false));
    EXPECT_EQ(ModuleCount(), 1);
    EXPECT_TRUE(boxes.shown.empty());
}

// A key must be exactly three characters, each a sign like those in the valid rows. Letters,
// digits, a space, an accented letter, and two or four characters are all refused.
TEST(ModelKey, OnlyThreeSignsServe) {
    const struct {
        const char16_t* key;
        bool valid;
    } cases[] = {{u"!?*", true}, {u"#%&", true},   {u"ab!", false}, {u"1#%", false},
                 {u"#%", false}, {u"#%&!", false}, {u"# &", false}, {u"#\u00E9&", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::Utf16ToUtf8(c.key));
        EXPECT_EQ(IsValidModelKey(c.key), c.valid);
    }
    // A refused key leaves the current one unchanged.
    const WideString builtIn = ModelKeyText();
    EXPECT_FALSE(SetModelKeyText(u"abc"));
    EXPECT_EQ(ModelKeyText(), builtIn);
    EXPECT_TRUE(SetModelKeyText(u"!?*"));
    EXPECT_EQ(ModelKeyText(), u"!?*");
    SetModelKeyText(u"");
    EXPECT_EQ(ModelKeyText(), builtIn);
}

TEST_F(ModelTest, TheGeneratedDefaultModelsLoad) {
    for (const char* name : {"default_800_600.dis", "default1_800_600.dis"}) {
        SCOPED_TRACE(name);
        // The directory macro is joined directly to the file name, so it must end with a
        // separator.
        ASSERT_TRUE(form->LoadModel(
            platform::Utf8ToUtf16(std::string(QX_DEFAULT_MODELS_DIR) + name), false));
        EXPECT_GT(ModuleCount(), 0);
        EXPECT_EQ(form->ClientWidth(), 800);
        EXPECT_EQ(form->ClientHeight(), 600);
        // The race itself: the ranking, the latest finishers, those on course
        // and those at the start, each inside the window.
        std::set<int> kinds;
        for (int i = 1; i <= ModuleCount(); ++i)
            if (auto* grid = Module<TDisplayGrid>(i)) {
                kinds.insert(grid->ContentKind);
                EXPECT_LE(grid->Grid()->Left() + grid->Grid()->Width(), 800);
                EXPECT_LE(grid->Grid()->Top() + grid->Grid()->Height(), 600);
                EXPECT_GE(grid->Grid()->RowCount(), 2);
            }
        // Both default models must hold grids of content kinds 0 to 3. Each grid must have at
        // least two rows and fit inside the 800 by 600 window.
        EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3}));
    }
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
