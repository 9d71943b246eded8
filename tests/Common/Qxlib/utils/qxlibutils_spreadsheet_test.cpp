#include "Common/Qxlib/utils/qxlibutils_spreadsheet.h"

#include "platform/core/files.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/spreadsheet_standin.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_maker.h"
#include "tests/support/zip_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <thread>

using platform::Utf16ToUtf8;

namespace {

const WideString kNoSpreadsheetProgram = u"Impossible d'ouvrir ce type de fichier : installez un "
                                         u"tableur comme OpenOffice Calc ou Office Excel.";

bool ProcessGone(int pid) {
    for (int i = 0; i < 100; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pidText, name, state;
        if (!(stat >> pidText >> name >> state) || state == "Z")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace

// The source reaches the converter as one argument, exactly as named, and
// the converter runs in the pinned environment with its private profile.
TEST(ConvertSpreadsheetToText, PathsReachTheConverterAsTheyAreInAPinnedEnvironment) {
    ConverterStandIn standIn("printf 'B\\374rki\\t1.5\\n' > \"$out/$stem.txt\"");
    ConverterGuard guard(standIn.Converter());
    ScriptedMessageBoxes boxes;
    ::setenv("QX_SHOULD_NOT_LEAK", "1", 1);
    TestFolder files;
    std::string profile;
    for (const char16_t* name : {u"with space.xlsx", u"quote's \"double\".ods", u"-leading.xls",
                                 u"кириллица 中文.ods", u"$(touch injected).xls"}) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        const WideString source = files.Write(name, "workbook");
        const WideString target = files / u"out.txt";
        ASSERT_TRUE(ConvertSpreadsheetToText(source, target));
        EXPECT_EQ(ReadFileBytes(target), "B\xfcrki\t1.5\n");

        const std::vector<std::string> args = standIn.Args();
        ASSERT_EQ(args.size(), 13u);
        EXPECT_EQ(args[0], Utf16ToUtf8(standIn.script));
        EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.begin() + 7),
                  (std::vector<std::string>{"--headless", "--invisible", "--nologo", "--norestore",
                                            "--nolockcheck", "--nodefault"}));
        EXPECT_TRUE(args[7].starts_with("-env:UserInstallation=file:///"));
        if (profile.empty())
            profile = args[7];
        EXPECT_EQ(args[7], profile); // one profile for the whole run
        EXPECT_EQ(args[8], "--convert-to");
        EXPECT_EQ(args[9], "txt:Text - txt - csv (StarCalc):9,0,ANSI,1");
        EXPECT_EQ(args[10], "--outdir");
        EXPECT_EQ(args[12], Utf16ToUtf8(source));

        std::vector<std::string> env;
        for (const std::string& v : standIn.Env())
            if (!v.starts_with("PWD=") && !v.starts_with("SHLVL=") && !v.starts_with("_="))
                env.push_back(v.substr(0, v.find('=') + 1));
        std::sort(env.begin(), env.end());
        EXPECT_EQ(env, (std::vector<std::string>{
                           "HOME=", "LANG=", "LC_ALL=", "PATH=", "SAL_USE_VCLPLUGIN=", "TMPDIR="}));
        for (const std::string& v : standIn.Env()) {
            if (v.starts_with("LC_ALL=") || v.starts_with("LANG=")) {
                EXPECT_EQ(v.substr(v.find('=') + 1), "C.UTF-8");
            }
        }
    }
    ::unsetenv("QX_SHOULD_NOT_LEAK");
    EXPECT_FALSE(platform::FileExists(files / u"injected"));
    EXPECT_TRUE(boxes.shown.empty());
}

// Every way the conversion can fail answers false with the box, and the old
// target is gone rather than left stale or half-written.
TEST(ConvertSpreadsheetToText, FailuresShowTheBoxAndLeaveNoTarget) {
    struct Case {
        const char* what;
        std::string body; // empty: no converter at all
        int timeoutMs;
    };
    const std::vector<Case> cases = {
        {"non-zero exit", "printf 'half' > \"$out/$stem.txt\"; exit 3", 20000},
        {"no output", "exit 0", 20000},
        {"killed by a signal", "kill -9 $$", 20000},
        {"no converter", "", 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConverterStandIn standIn(c.body);
        platform::TSheetConverter converter = standIn.Converter(c.timeoutMs);
        if (c.body.empty())
            converter.Program = u"qx-no-such-spreadsheet-converter";
        ConverterGuard guard(converter);
        ScriptedMessageBoxes boxes;
        TestFolder files;
        const WideString target = files.Write(u"out.txt", "old text");
        EXPECT_FALSE(ConvertSpreadsheetToText(files.Write(u"list.xlsx", "x"), target));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, "error");
        EXPECT_EQ(boxes.shown[0].text, kNoSpreadsheetProgram);
        EXPECT_FALSE(platform::FileExists(target));
    }
}

TEST(ConvertSpreadsheetToText, AConverterThatHangsIsKilledWithWhatItStarted) {
    ConverterStandIn standIn("sleep 60 & echo $! > \"$(dirname \"$0\")/helper\"; sleep 60");
    ConverterGuard guard(standIn.Converter(500));
    ScriptedMessageBoxes boxes;
    TestFolder files;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ConvertSpreadsheetToText(files.Write(u"list.ods", "x"), files / u"out.txt"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(boxes.shown.size(), 1u);
    const int helper = std::atoi(ReadFileBytes(standIn.folder / u"helper").c_str());
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(ProcessGone(helper));
}

TEST(ConvertSpreadsheetToText, AMissingSourceAnswersFalseQuietly) {
    ConverterStandIn standIn("printf 'x\\n' > \"$out/$stem.txt\"");
    ConverterGuard guard(standIn.Converter());
    ScriptedMessageBoxes boxes;
    TestFolder files;
    const WideString target = files.Write(u"out.txt", "old text");
    EXPECT_FALSE(ConvertSpreadsheetToText(files / u"missing.xlsx", target));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(standIn.Ran());
    EXPECT_EQ(ReadFileBytes(target), "old text");
}

TEST(ConvertSpreadsheetToText, AnExistingTargetIsReplaced) {
    ConverterStandIn standIn("printf 'new\\n' > \"$out/$stem.txt\"");
    ConverterGuard guard(standIn.Converter());
    TestFolder files;
    const WideString target = files.Write(u"out.txt", "a much longer old text");
    ASSERT_TRUE(ConvertSpreadsheetToText(files.Write(u"list.ods", "x"), target));
    EXPECT_EQ(ReadFileBytes(target), "new\n");
}

namespace {

// Two sheets; the first holds accents, decimals and empty cells.
std::vector<ZipEntrySpec> OdsEntries() {
    ZipEntrySpec mimetype = ZipFile("mimetype", "application/vnd.oasis.opendocument.spreadsheet");
    return {
        mimetype,
        ZipFile("META-INF/manifest.xml",
                R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>
<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
</manifest:manifest>)"),
        ZipFile("content.xml",
                R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">
<office:body><office:spreadsheet>
<table:table table:name="Premier">
<table:table-row><table:table-cell office:value-type="string"><text:p>Émile Zoé</text:p></table:table-cell><table:table-cell/><table:table-cell office:value-type="float" office:value="1.5"><text:p>1.5</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>Bürki</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="42"><text:p>42</text:p></table:table-cell></table:table-row>
</table:table>
<table:table table:name="Second"><table:table-row><table:table-cell office:value-type="string"><text:p>autre</text:p></table:table-cell></table:table-row></table:table>
</office:spreadsheet></office:body></office:document-content>)"),
    };
}

// The same workbook, saved with its second sheet active.
std::vector<ZipEntrySpec> XlsxEntries() {
    const char* sheetType =
        "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
    return {
        ZipFile("[Content_Types].xml",
                std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType=")") +
                    sheetType +
                    R"("/><Override PartName="/xl/worksheets/sheet2.xml" ContentType=")" +
                    sheetType + R"("/></Types>)"),
        ZipFile("_rels/.rels", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"),
        ZipFile("xl/workbook.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView activeTab="1"/></bookViews><sheets><sheet name="Premier" sheetId="1" r:id="rId1"/><sheet name="Second" sheetId="2" r:id="rId2"/></sheets></workbook>)"),
        ZipFile("xl/_rels/workbook.xml.rels",
                R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/></Relationships>)"),
        ZipFile("xl/worksheets/sheet1.xml",
                R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Émile Zoé</t></is></c><c r="C1"><v>1.5</v></c></row><row r="2"><c r="A2" t="inlineStr"><is><t>Bürki</t></is></c><c r="B2"><v>42</v></c></row></sheetData></worksheet>)"),
        ZipFile("xl/worksheets/sheet2.xml",
                R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>autre</t></is></c></row></sheetData></worksheet>)"),
    };
}

} // namespace

// LibreOffice itself, on the default settings: the first start of a run may
// take long (its time-out allows for it). The first sheet is exported, in
// Windows-1252, "." as the decimal mark, an empty cell as an empty field.
TEST(ConvertSpreadsheetToText, LibreOfficeWritesTheFirstSheetAsTabSeparatedText) {
    ConverterGuard guard(platform::TSheetConverter{});
    if (!HaveLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed (scripts/setup.sh installs it)";
    ScriptedMessageBoxes boxes;
    TestFolder files;
    const std::string expected = "\xc9mile Zo\xe9\t\t1.5\nB\xfcrki\t42\t\n";
    const WideString ods = files / u"Liste é 'ß' кир.ods";
    const WideString xlsx = files / u"-liste.xlsx";
    ASSERT_TRUE(WriteZip(ods, OdsEntries()));
    ASSERT_TRUE(WriteZip(xlsx, XlsxEntries()));
    for (const WideString& source : {ods, xlsx}) {
        SCOPED_TRACE(Utf16ToUtf8(source));
        const WideString target = files / u"résultat.txt";
        ASSERT_TRUE(ConvertSpreadsheetToText(source, target));
        EXPECT_EQ(ReadFileBytes(target), expected);
    }
    EXPECT_TRUE(boxes.shown.empty());
}
