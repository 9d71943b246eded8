#include "Common/Qxlib/utils/qxlibutils_spreadsheet.h"

#include "platform/core/files.h"
#include "platform/sheet/workbook.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/spreadsheet_standin.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_maker.h"
#include "tests/support/workbook_packages.h"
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

// The converter asks LibreOffice for the sheet that the workbook names as
// its active one, by its number (the filter's twelfth option, the options
// before it at their defaults); a workbook that names none gets the options
// as they always were.
TEST(ConvertSpreadsheetToText, TheActiveSheetIsAskedForByItsNumber) {
    ConverterStandIn standIn("printf 'x\\n' > \"$out/$stem.txt\"");
    ConverterGuard guard(standIn.Converter());
    TestFolder files;
    const auto& sheets = ActiveSheetTestSheets();
    const std::string filter = "txt:Text - txt - csv (StarCalc):9,0,ANSI,1";
    const std::string sheet = ",,0,false,true,true,false,false,";
    const struct {
        const char* what;
        std::vector<ZipEntrySpec> package; // none: a file that is no workbook
        std::string filter;
    } cases[] = {
        {"an .ods with its second sheet active", workbook::Ods(sheets, sheets[1].name),
         filter + sheet + "2"},
        {"an .xlsx with its third sheet active", workbook::Xlsx({"a", "b", "c"}, 2),
         filter + sheet + "3"},
        {"an .xlsx with its first sheet active", workbook::Xlsx({"a", "b"}, 0),
         filter + sheet + "1"},
        {"no workbook", {}, filter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WideString source = files / u"book.xlsx";
        if (c.package.empty())
            files.Write(u"book.xlsx", "not a workbook");
        else
            ASSERT_TRUE(WriteZip(source, c.package));
        ASSERT_TRUE(ConvertSpreadsheetToText(source, files / u"out.txt"));
        EXPECT_EQ(standIn.Args().at(9), c.filter);
    }
}

// LibreOffice itself, on the default settings: the first start of a run may
// take long (its time-out allows for it). Each workbook gives the text of its
// active sheet, in Windows-1252, "." as the decimal mark, an empty cell as an
// empty field: the .xlsx and .xls that LibreOffice saved with the second or
// the first sheet active, and the .ods it read them from.
TEST(ConvertSpreadsheetToText, LibreOfficeWritesTheActiveSheetAsTabSeparatedText) {
    ConverterGuard guard(platform::TSheetConverter{});
    if (!HaveLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed (scripts/setup.sh installs it)";
    const ActiveSheetWorkbooks& books = MadeActiveSheetWorkbooks();
    ASSERT_TRUE(books.made);
    ScriptedMessageBoxes boxes;
    TestFolder files;
    const struct {
        std::string stem, kind;
        int sheet;
    } cases[] = {
        {"second", "ods", 2}, {"second", "xlsx", 2}, {"second", "xls", 2}, {"first", "xlsx", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem + "." + c.kind);
        const WideString target = files / u"r\u00E9sultat.txt";
        ASSERT_TRUE(ConvertSpreadsheetToText(books.Path(c.stem, c.kind), target));
        EXPECT_EQ(ReadFileBytes(target), ActiveSheetTestText(c.sheet));
    }
    // What LibreOffice saved says so (the .xls first sheet is not converted:
    // a conversion costs a LibreOffice run).
    EXPECT_EQ(platform::ActiveSheetNumber(books.Path("first", "xls")), 1);
    EXPECT_TRUE(boxes.shown.empty());
}
