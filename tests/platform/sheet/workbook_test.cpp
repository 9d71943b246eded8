// Which sheet a workbook names as its active one, read from workbooks written
// by hand in each format, and from damaged ones, which answer 0 (the first
// sheet, as LibreOffice takes it) without reading out of bounds.

#include "platform/sheet/workbook.h"

#include "platform/core/files.h"
#include "tests/support/compound_builder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_packages.h"
#include "tests/support/zip_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ActiveSheetNumber;

namespace {

const std::vector<workbook::Sheet> kSheets = {
    {"Premier", {{"un"}}}, {"Second & co", {{"deux"}}}, {"Troisi\xc3\xa8me", {{"trois"}}}};

int ActiveSheetOfPackage(const std::vector<ZipEntrySpec>& entries) {
    TestFolder folder;
    const WideString path = folder / u"book";
    EXPECT_TRUE(WriteZip(path, entries));
    return ActiveSheetNumber(path);
}

int ActiveSheetOfBytes(const std::string& bytes) {
    TestFolder folder;
    return ActiveSheetNumber(folder.Write(u"book", bytes));
}

} // namespace

TEST(ActiveSheetNumber, OfAnOfficeOpenXmlWorkbook) {
    const std::vector<std::string> names = {"Premier", "Second", "Troisi\xc3\xa8me"};
    auto withoutWorkbookLink = workbook::Xlsx(names, 1);
    withoutWorkbookLink[1] = ZipFile("_rels/.rels", "<Relationships/>");
    const struct {
        const char* what;
        std::vector<ZipEntrySpec> entries;
        int sheet;
    } cases[] = {
        {"the second active", workbook::Xlsx(names, 1), 2},
        {"the first active", workbook::Xlsx(names, 0), 1},
        {"the last active", workbook::Xlsx(names, 2), 3},
        {"no view: the first", workbook::Xlsx(names, -1), 1},
        {"the workbook part elsewhere", workbook::Xlsx(names, 1, "/xl/Book1.xml"), 2},
        {"prefixed elements", workbook::Xlsx(names, 1, "xl/workbook.xml", "x:"), 2},
        {"an active tab past the sheets", workbook::Xlsx(names, 3), 0},
        {"no sheet at all", workbook::Xlsx({}, 0), 0},
        {"no link to the workbook part", withoutWorkbookLink, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActiveSheetOfPackage(c.entries), c.sheet) << c.what;
}

TEST(ActiveSheetNumber, OfAnOpenDocumentWorkbook) {
    const std::string content = workbook::OdsContent(kSheets);
    // A table elsewhere in the body (inside a drawing of the text, say) is no
    // sheet.
    const std::string withOtherTable =
        workbook::OdsContent({kSheets[1], kSheets[2]},
                             "<office:text><table:table table:name=\"Premier\"/></office:text>");
    std::string settingsWithoutViews = workbook::OdsSettings(kSheets, "Second & co");
    settingsWithoutViews.replace(settingsWithoutViews.find("Views"), 5, "Other");
    const struct {
        const char* what;
        std::vector<ZipEntrySpec> entries;
        int sheet;
    } cases[] = {
        {"the second active", workbook::Ods(kSheets, "Second & co"), 2},
        {"the first active", workbook::Ods(kSheets, "Premier"), 1},
        {"the third active", workbook::Ods(kSheets, "Troisi\xc3\xa8me"), 3},
        {"a table outside the spreadsheet",
         workbook::OdsPackage(withOtherTable, workbook::OdsSettings(kSheets, "Premier")), 0},
        {"a name no sheet has", workbook::Ods(kSheets, "Quatri\xc3\xa8me"), 0},
        {"no settings", workbook::OdsPackage(content, ""), 0},
        {"no views", workbook::OdsPackage(content, settingsWithoutViews), 0},
        {"no content", {ZipFile("settings.xml", workbook::OdsSettings(kSheets, "Second & co"))}, 0},
        {"content declaring an entity",
         workbook::OdsPackage("<!DOCTYPE x [<!ENTITY e \"Second\">]>" + content,
                              workbook::OdsSettings(kSheets, "Second & co")),
         0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActiveSheetOfPackage(c.entries), c.sheet) << c.what;
}

TEST(ActiveSheetNumber, OfAnExcelWorkbook) {
    using namespace compound;
    const std::vector<std::string> three = {"Premier", "Second", "Troisieme"};
    // Records before the window push the globals past the mini stream's
    // 4096 bytes: the stream then lies in the file's own sectors.
    const std::string filler = Record(0x00E2, std::string(6000 - 8, 'f').substr(0, 4000)) +
                               Record(0x00E2, std::string(2000, 'g'));
    const struct {
        const char* what;
        std::u16string stream;
        std::string globals;
        int sheet;
    } cases[] = {
        {"the second active", u"Workbook", Globals(1, three), 2},
        {"the first active", u"Workbook", Globals(0, three), 1},
        {"a stream of the older name", u"Book", Globals(2, three), 3},
        {"a name in other case", u"WORKBOOK", Globals(1, three), 2},
        {"a long stream", u"Workbook", Globals(1, three, filler), 2},
        {"an active tab past the sheets", u"Workbook", Globals(3, three), 0},
        {"no window record", u"Workbook", Bof() + BoundSheet("a") + BoundSheet("b") + Eof(), 0},
        {"encrypted", u"Workbook", Globals(1, three, Record(0x002F, std::string(6, 'x'))), 0},
        {"globals that are no BIFF", u"Workbook", std::string(200, 'x'), 0},
        {"no workbook stream", u"Other", Globals(1, three), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActiveSheetOfBytes(Build(c.stream, c.globals).bytes), c.sheet) << c.what;
}

// Each break of the container answers 0, quickly, without reading outside
// the file (the sanitizers watch).
TEST(ActiveSheetNumber, ADamagedExcelWorkbookAnswersZero) {
    using namespace compound;
    const std::vector<std::string> three = {"Premier", "Second", "Troisieme"};
    // The window and the sheets lie in the stream's first sector: a chain
    // that loops back to it would read them again and again.
    std::string globals = Bof() + Window1(1);
    for (const std::string& sheet : three)
        globals += BoundSheet(sheet);
    const Layout large =
        Build(u"Workbook", globals + Record(0x00E2, std::string(5000, 'f')) + Eof());
    const Layout small = Build(u"Workbook", Globals(1, three));
    ASSERT_FALSE(large.mini);
    ASSERT_TRUE(small.mini);
    ASSERT_EQ(ActiveSheetOfBytes(large.bytes), 2);
    ASSERT_EQ(ActiveSheetOfBytes(small.bytes), 2);
    struct Case {
        const char* what;
        const Layout& base;
        std::function<void(std::string&)> damage;
    };
    const size_t directory = SectorOffset(1);
    const std::vector<Case> cases = {
        {"a chain that loops", large,
         [&](std::string& b) { Put32(b, FatEntry(large.streamStart), large.streamStart); }},
        {"a chain into a sector past the end", large,
         [&](std::string& b) { Put32(b, FatEntry(large.streamStart), 100000); }},
        {"a chain ending early", large,
         [&](std::string& b) { Put32(b, FatEntry(large.streamStart), kEnd); }},
        {"a chain into a free sector", large,
         [&](std::string& b) { Put32(b, FatEntry(large.streamStart), kFree); }},
        {"the directory past the end", large, [](std::string& b) { Put32(b, 0x30, 5000000); }},
        {"an allocation table of a billion sectors", large,
         [](std::string& b) { Put32(b, 0x2C, 1000000000); }},
        {"an allocation table past the end", large,
         [](std::string& b) { Put32(b, 0x4C, 7777777); }},
        {"a chain of the allocation table's extension that loops", large,
         [](std::string& b) {
             Put32(b, 0x2C, 200); // more table sectors than the header lists
             Put32(b, 0x44, 0);
             Put32(b, 0x48, 1000000);
         }},
        {"another sector size", large, [](std::string& b) { Put16(b, 0x1E, 16); }},
        {"another byte order", large, [](std::string& b) { Put16(b, 0x1C, 0xFEFF); }},
        {"a stream larger than its chain", large,
         [&](std::string& b) { Put32(b, directory + 128 + 0x78, 60000); }},
        {"a name longer than its field", large,
         [&](std::string& b) { Put16(b, directory + 128 + 0x40, 200); }},
        {"no root first", large, [&](std::string& b) { b[directory + 0x42] = 2; }},
        {"cut in the middle", large, [](std::string& b) { b.resize(b.size() / 2); }},
        {"cut to its header", large, [](std::string& b) { b.resize(600); }},
        {"a mini chain that loops", small, [](std::string& b) { Put32(b, SectorOffset(2), 0); }},
        {"a mini chain past the mini stream", small,
         [](std::string& b) { Put32(b, SectorOffset(2), 5000); }},
        {"the mini stream's chain past the end", small,
         [&](std::string& b) { Put32(b, directory + 0x74, 99999); }},
        {"no mini table", small, [](std::string& b) { Put32(b, 0x40, 0); }},
    };
    for (const Case& c : cases) {
        std::string bytes = c.base.bytes;
        c.damage(bytes);
        EXPECT_EQ(ActiveSheetOfBytes(bytes), 0) << c.what;
    }
}

TEST(ActiveSheetNumber, WhatIsNoWorkbookAnswersZero) {
    TestFolder folder;
    EXPECT_EQ(ActiveSheetNumber(folder / u"missing.xlsx"), 0);
    EXPECT_EQ(ActiveSheetNumber(folder.Write(u"empty.xls", "")), 0);
    EXPECT_EQ(ActiveSheetNumber(folder.Write(u"text.ods", "Location;Course\n")), 0);
    EXPECT_EQ(ActiveSheetNumber(folder.MakeFolder(u"folder.xlsx")), 0);
    EXPECT_EQ(ActiveSheetOfPackage({ZipFile("readme.txt", "no workbook")}), 0);
    // The name does not decide: an .xls that is an .ods package is read as one.
    ASSERT_TRUE(WriteZip(folder / u"named.xls", workbook::Ods(kSheets, "Second & co")));
    EXPECT_EQ(ActiveSheetNumber(folder / u"named.xls"), 2);
}
