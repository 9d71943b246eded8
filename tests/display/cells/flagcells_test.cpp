// Nation flags in the grid cells: a picture per nation code loaded once and
// stretch-drawn into every cell, the code as text without a picture, the
// cache the mediator empties, and nation codes that must not reach a path.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "event/dbcompetitors.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "tests/display/cells/cells_fixture.h"
#include "tests/support/db_fixtures.h"

#include <filesystem>

namespace {
constexpr int Ranking = TMediator::GridRanking;
} // namespace

TEST(FlagCode, OnlyShortCodesOfLettersAndDigitsNameAFile) {
    struct Case {
        WideString code;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {u"FRA", true},        {u"sui", true},   {u"GB2", true},   {u"ABCDEFGH", true},
        {u"ABCDEFGHI", false}, {u"", false},     {u"../x", false}, {u"a/b", false},
        {u"C:\\x", false},     {u"FR A", false}, {u"F.R", false},  {u"\u00C9CO", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFlagCode(c.code), c.accepted) << platform::Utf16ToUtf8(c.code);
}

class FlagCellsTest : public CellsTest {
protected:
    void SetUp() override {
        CellsTest::SetUp();
        ShowHeatRanking();
        RankOnly(3);
        M().Tick();
        M().SetGridRowsPerPage(Ranking, 10);
        nation = race.Competitor(1)->nation;
        ASSERT_FALSE(nation.empty());
        std::filesystem::create_directories(Path("Flags"));
        UseFlagsFolder(WidePath("Flags"));
    }
    // The operator picks the folder in the setup dialog (F1).
    void UseFlagsFolder(const WideString& folder) {
        display.newFlagsDirectory = folder;
        M().ShowParametersDialog();
    }
    // A flag picture of the code in the flags folder, its name in lower
    // case as packages often have them.
    WideString WriteFlag(const WideString& code) {
        WideString name = code;
        for (char16_t& c : name)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        const WideString path = WidePath("Flags/") + name + u".bmp";
        platform::TBitmap picture;
        picture.SetSize(30, 20);
        EXPECT_TRUE(picture.SaveToFile(path));
        return path;
    }
    // Gives bib 1 another nation, as the timing program does; the mediator
    // reads it at its next event poll.
    void SetNationOfBib1(const WideString& text) {
        TQXDbCompetitors& table = *M().GetCompetitorTable();
        TQXDb db(TQXDb::KindSqlite);
        ASSERT_TRUE(db.Open(table.GetDb()->FileName(), u"", u"", false));
        ForeignWrite(db, table.TableName(),
                     {"UPDATE " + table.TableName() + " SET " + table.ColumnName(cfNation) + "='" +
                      QuoteSqlWide(text) + "' WHERE " + table.ColumnName(table.NumberField()) +
                      "=1"});
        clock.Advance(TMediator::EventPollMs);
        M().Tick();
        ASSERT_EQ(Text(Ranking, cfLastName, 1), race.Competitor(1)->lastName);
    }

    WideString nation;
};

// Missing when first drawn: the code as text until the cache is emptied,
// even once the file exists; then the picture, centred in a box four fifths
// of the row high and one and a half times as wide, on the cell's brush.
TEST_F(FlagCellsTest, AMissingFlagIsRememberedUntilTheCacheIsEmptied) {
    EXPECT_EQ(Text(Ranking, cfNation, 1), nation);
    EXPECT_EQ(C().FlagCacheSize(), 1u);
    const WideString path = WriteFlag(nation);
    EXPECT_EQ(Text(Ranking, cfNation, 1), nation);

    M().ClearDisplayCache();
    EXPECT_EQ(C().FlagCacheSize(), 0u);
    const Drawn drawn = Cell(Ranking, cfNation, 1, {100, 40, 180, 60});
    EXPECT_EQ(drawn.text, TMediatorCells::Break);
    ASSERT_EQ(drawn.ops.size(), 2u);
    EXPECT_EQ(drawn.ops[0].kind, platform::TCanvasOp::Fill);
    EXPECT_EQ(drawn.ops[0].rect, platform::Rect(100, 40, 180, 60));
    EXPECT_EQ(drawn.ops[0].color, RowBrush);
    EXPECT_EQ(drawn.ops[1].kind, platform::TCanvasOp::Image);
    EXPECT_EQ(drawn.ops[1].rect, platform::Rect(128, 42, 152, 58)); // 24 x 16 around (140, 50)

    // Loaded once: the picture made for the first row serves a taller one,
    // drawn into its larger box, even with the file gone.
    std::filesystem::remove(platform::FsPath(path));
    const Drawn taller = Cell(Ranking, cfNation, 1, {0, 0, 80, 40});
    EXPECT_EQ(taller.text, TMediatorCells::Break);
    ASSERT_EQ(taller.ops.size(), 2u);
    EXPECT_EQ(taller.ops[1].rect, platform::Rect(16, 4, 64, 36));
}

// A new flags folder chosen in the setup dialog is read afresh.
TEST_F(FlagCellsTest, ANewFlagsFolderForgetsThePictures) {
    WriteFlag(nation);
    EXPECT_EQ(Text(Ranking, cfNation, 1), TMediatorCells::Break);
    std::filesystem::create_directories(Path("Empty"));
    UseFlagsFolder(WidePath("Empty"));
    EXPECT_EQ(Text(Ranking, cfNation, 1), nation);
    // Without a folder the code is text and nothing is kept.
    UseFlagsFolder(u"");
    EXPECT_EQ(Text(Ranking, cfNation, 1), nation);
}

// A code with a path in it shows as text and never opens the file it
// names, here a picture beside the flags folder.
TEST_F(FlagCellsTest, ANationCodeNeverReachesOutsideTheFlagsFolder) {
    {
        platform::TBitmap picture;
        picture.SetSize(30, 20);
        ASSERT_TRUE(picture.SaveToFile(WidePath("outside.bmp")));
    }
    for (const WideString code : {u"../outside", u"..\\outside", u"NATIONCODE"}) {
        SCOPED_TRACE(platform::Utf16ToUtf8(code));
        SetNationOfBib1(code);
        M().ClearDisplayCache();
        const Drawn drawn = Cell(Ranking, cfNation, 1);
        EXPECT_EQ(drawn.text, code);
        EXPECT_TRUE(drawn.ops.empty());
        EXPECT_EQ(C().FlagCacheSize(), 0u);
    }
}

// The hook the cells register goes with them: the mediator empties the
// cache of the cells that live, and nothing once they are gone.
TEST_F(FlagCellsTest, TheCacheHookFollowsTheCellsLife) {
    WriteFlag(nation);
    EXPECT_EQ(Text(Ranking, cfNation, 1), TMediatorCells::Break);
    {
        TMediatorCells inner(M());
        platform::TRecordingCanvas canvas;
        inner.GetZoneCellText(Ranking, cfNation, 1, {0, 0, 80, 20}, canvas);
        EXPECT_EQ(inner.FlagCacheSize(), 1u);
        M().ClearDisplayCache();
        EXPECT_EQ(inner.FlagCacheSize(), 0u);
    }
    // The fixture's cells have their hook back.
    EXPECT_EQ(C().FlagCacheSize(), 1u);
    M().ClearDisplayCache();
    EXPECT_EQ(C().FlagCacheSize(), 0u);
    EXPECT_EQ(display.flagCacheClears, 3); // the setup dialog's and two here
    DropCells();
    M().ClearDisplayCache(); // no cells: nothing to reach
}
