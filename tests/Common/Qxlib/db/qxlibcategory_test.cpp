// The competitor categories: rows in a parameters table, the lookup by sex
// and birth year, and the writers that clear and copy the rows.

#include "Common/Qxlib/db/qxlibcategory.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "tests/support/db_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Row {
    int sex;
    int firstYear;
    int lastYear;
    const char16_t* name;
};

class CategoryTest : public TwoConnectionsTest {
protected:
    void SetUp() override {
        TwoConnectionsTest::SetUp();
        parameters.SetDb(&db);
        parameters.CreateTable();
        categories.SetParameters(&parameters);
    }

    // The timing program writes the rows from 1 on and raises the counter.
    void WriteRows(std::initializer_list<Row> rows, const AnsiString& prefix = "COMPETITORS") {
        TQXDbParameters writer(false, "TPARAMETERS", "Parameters");
        writer.SetDb(&other);
        TQXDbTransactionGuard guard;
        guard.BeginDb(&other);
        int n = 0;
        for (const Row& row : rows) {
            ++n;
            writer.WriteInteger(CategoryKey(prefix, n, "_SEX"), row.sex);
            writer.WriteInteger(CategoryKey(prefix, n, "_YEAR_MIN"), row.firstYear);
            writer.WriteInteger(CategoryKey(prefix, n, "_YEAR_MAX"), row.lastYear);
            writer.WriteWideString(CategoryKey(prefix, n, "_NAME"), row.name);
        }
        const AnsiString counter = CategoryUpdateKey(prefix);
        writer.WriteInteger(counter, writer.ReadInteger(counter, 0) + 1);
        guard.Commit();
    }

    WideString Find(int sex, int year, const WideString& current = WideString()) {
        categories.ReloadCategories();
        return categories.FindCategory(sex, year, current);
    }

    TQXDbParameters parameters{false, "TPARAMETERS", "Parameters"};
    TQXCategory categories;
};

TEST_F(CategoryTest, TheFirstRowThatFitsSexAndBirthYearNamesTheCategory) {
    WriteRows({{0, 2006, 2010, u"U16"},
               {1, 1990, 1999, u"Senior H"},
               {2, 1990, 1999, u"Senior D"},
               {0, 0, 0, u"Jamais"},
               {0, 1980, 2010, u"Open"}});
    struct Case {
        int sex;
        int year;
        const char16_t* current;
        const char16_t* category;
    };
    const Case cases[] = {
        {1, 2008, u"", u"U16"},          // any sex
        {2, 2006, u"", u"U16"},          // first year included
        {1, 2010, u"", u"U16"},          // last year included
        {1, 1995, u"", u"Senior H"},     // the sex must match
        {2, 1995, u"", u"Senior D"},     //
        {0, 1995, u"Senior H", u"Open"}, // no sex: only rows for any sex
        {1, 1985, u"", u"Open"},         // overlapping rows: the first wins
        {1, 1970, u"Vétéran", u""},      // nothing fits: no category
        {1, 2011, u"", u""},             // a year after every row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sex) + " " + std::to_string(c.year));
        EXPECT_EQ(Find(c.sex, c.year, c.current), c.category);
    }
}

// A name-only row lets a competitor keep a category that the grid does not
// compute, before any row that fits; it fits nobody by itself.
TEST_F(CategoryTest, NameOnlyRowsComeFirstAndKeepTheirName) {
    WriteRows({{0, 1900, 2100, u"Tous"}, {-1, 0, 0, u"Invité"}, {-1, 1900, 2100, u"Presse"}});
    EXPECT_EQ(Find(1, 1995, u"Invité"), u"Invité");
    EXPECT_EQ(Find(2, 1995, u"Presse"), u"Presse");
    EXPECT_EQ(Find(1, 1995, u"invité"), u"Tous"); // exact, case-sensitive
    EXPECT_EQ(Find(1, 1995, u""), u"Tous");

    // Row 1 name-only: it stays behind the later ones, before the others.
    WriteRows({{-1, 0, 0, u"Invité"}, {0, 1900, 2100, u"Tous"}});
    EXPECT_EQ(Find(1, 1995, u"Invité"), u"Invité");
    EXPECT_EQ(Find(1, 1995, u"Autre"), u"Tous");
}

TEST_F(CategoryTest, AnotherWriterIsSeenWhenItRaisesTheCounter) {
    EXPECT_TRUE(categories.IsEmpty()); // not loaded
    EXPECT_EQ(categories.FindCategory(1, 1995, u"X"), u"");
    categories.ReloadCategories();
    EXPECT_TRUE(categories.IsEmpty()); // loaded, no name

    WriteRows({{0, 1990, 1999, u"A"}});
    EXPECT_EQ(Find(1, 1995), u"A");
    EXPECT_FALSE(categories.IsEmpty());

    // A row changed without the counter is not read again.
    other.Exec("UPDATE TPARAMETERS SET C_VALUE='B' WHERE C_PARAM='COMPETITORS_CATEGORY1_NAME'");
    other.IncrementUpdateValue("TPARAMETERS");
    EXPECT_EQ(Find(1, 1995), u"A");
    WriteRows({{0, 1990, 1999, u"C"}});
    EXPECT_EQ(Find(1, 1995), u"C");

    // Another prefix reads other keys.
    categories.SetPrefix("TEAMS");
    EXPECT_TRUE(categories.IsEmpty());
    EXPECT_EQ(Find(1, 1995), u"");
    WriteRows({{0, 1990, 1999, u"T"}}, "TEAMS");
    EXPECT_EQ(Find(1, 1995), u"T");
}

TEST_F(CategoryTest, WithoutATableNothingLoads) {
    WriteRows({{0, 1990, 1999, u"A"}});
    categories.SetParameters(nullptr);
    EXPECT_EQ(Find(1, 1995), u"");
    EXPECT_TRUE(categories.IsEmpty());
}

TEST_F(CategoryTest, ClearAndCopyWriteAllRowsAndRaiseTheCounter) {
    WriteBytes("Grid.cat", "[Parameters]\r\n"
                           "COMPETITORS_CATEGORY1_SEX=2\r\n"
                           "COMPETITORS_CATEGORY1_YEAR_MIN=2000\r\n"
                           "COMPETITORS_CATEGORY1_YEAR_MAX=2004\r\n"
                           "COMPETITORS_CATEGORY1_NAME=Cadette \xE9t\xE9\r\n"
                           "COMPETITORS_CATEGORY46_NAME=Derni\xE8re\r\n"
                           "COMPETITORS_CATEGORY_UPDATE=99\r\n");
    WriteRows({{0, 1, 2, u"Ancienne"}, {1, 3, 4, u"Autre"}});
    TQXIniFile file(WidePath("Grid.cat"));
    TQXDbParameters grid(true, "TPARAMETERS", "Parameters");
    grid.SetIniFile(&file);

    // The writers run inside the caller's transaction.
    auto inTransaction = [&](auto write) {
        TQXDbTransactionGuard guard;
        guard.Begin(&parameters);
        write();
        guard.Commit();
    };
    inTransaction([&] { CopyCategories(grid, parameters, "COMPETITORS"); });
    EXPECT_EQ(parameters.ReadInteger("COMPETITORS_CATEGORY_UPDATE", 0),
              2); // the file's is not read
    EXPECT_EQ(parameters.ReadWideString("COMPETITORS_CATEGORY1_NAME"), u"Cadette été");
    EXPECT_EQ(parameters.ReadWideString("COMPETITORS_CATEGORY2_NAME"), u"");
    EXPECT_EQ(parameters.ReadInteger("COMPETITORS_CATEGORY2_SEX", -5), 0);
    EXPECT_EQ(parameters.ReadWideString("COMPETITORS_CATEGORY46_NAME"), u"Dernière");
    EXPECT_EQ(Find(2, 2003), u"Cadette été");

    inTransaction([&] { CopyCategories(grid, parameters, "COMPETITORS"); });
    EXPECT_EQ(parameters.ReadInteger("COMPETITORS_CATEGORY_UPDATE", 0), 3);

    inTransaction([&] { ClearCategories(parameters, "COMPETITORS"); });
    EXPECT_EQ(parameters.ReadInteger("COMPETITORS_CATEGORY_UPDATE", 0), 4);
    for (int row : {1, 46}) {
        EXPECT_EQ(parameters.ReadWideString(CategoryKey("COMPETITORS", row, "_SEX")), u"0");
        EXPECT_EQ(parameters.ReadWideString(CategoryKey("COMPETITORS", row, "_YEAR_MAX")), u"0");
        EXPECT_EQ(parameters.ReadWideString(CategoryKey("COMPETITORS", row, "_NAME")), u"");
    }
    EXPECT_EQ(Find(2, 2003, u"Cadette été"), u"");
    EXPECT_TRUE(categories.IsEmpty());
}

} // namespace
