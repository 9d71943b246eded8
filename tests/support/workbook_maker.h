#pragma once
// Workbooks made at test time: LibreOffice, run headless, saves CSV files
// that the test wrote (UTF-8, comma-separated, double quotes around a field
// that holds a comma) as workbooks, as a user would save them. No workbook is
// ever kept in the repository. LibreOffice starts slowly: a test makes all
// the workbooks it needs of one kind in one run, and the workbooks of the
// active-sheet tests are made once per test binary.

#include "platform/core/files.h"
#include "platform/sheet/sheet.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_packages.h"
#include "tests/support/zip_builder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// Whether "soffice" is on PATH; tests that need it skip without it (the
// set-up script installs it, so CI runs them).
inline bool HaveLibreOffice() {
    const char* path = std::getenv("PATH");
    for (std::string dirs = path ? path : ""; !dirs.empty();) {
        const size_t colon = dirs.find(':');
        if (platform::FileExists(platform::Utf8ToUtf16(dirs.substr(0, colon) + "/soffice")))
            return true;
        dirs = colon == std::string::npos ? "" : dirs.substr(colon + 1);
    }
    return false;
}

// Saves each file (read as a CSV file when csv is set, else as what it is)
// as a workbook of the kind ("ods", "xlsx", "xls") in the out folder, named
// after it, in one run of LibreOffice whose profile is the given folder;
// false when it could not.
inline bool ConvertWorkbooks(const std::vector<WideString>& files, const WideString& outFolder,
                             const std::string& kind, const WideString& profile, bool csv) {
    std::vector<std::string> args = {"soffice", "--headless", "--norestore", "--nolockcheck",
                                     "-env:UserInstallation=" +
                                         platform::FileUrl(platform::Utf16ToUtf8(profile))};
    if (csv)
        args.push_back("--infilter=CSV:44,34,76,1");
    for (const std::string& a : {std::string("--convert-to"), kind, std::string("--outdir"),
                                 platform::Utf16ToUtf8(outFolder)})
        args.push_back(a);
    for (const WideString& file : files)
        args.push_back(platform::Utf16ToUtf8(file));
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "soffice", nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool MakeWorkbooks(const std::vector<WideString>& csvFiles, const WideString& outFolder,
                          const std::string& kind, const WideString& profile) {
    return ConvertWorkbooks(csvFiles, outFolder, kind, profile, true);
}

inline bool MakeWorkbook(const WideString& csv, const WideString& outFolder,
                         const std::string& kind, const WideString& profile) {
    return MakeWorkbooks({csv}, outFolder, kind, profile);
}

// ---- Workbooks with a chosen active sheet ----

// Three sheets; the second holds accents, decimals and empty cells.
inline const std::vector<workbook::Sheet>& ActiveSheetTestSheets() {
    static const std::vector<workbook::Sheet> sheets = {
        {"Premier", {{"un", "1"}}},
        {"Second & co", {{"\xc3\x89mile Zo\xc3\xa9", "", "1.5"}, {"B\xc3\xbcrki", "42"}}},
        {"Troisi\xc3\xa8me", {{"trois"}}},
    };
    return sheets;
}

// The text each sheet gives, tab-separated Windows-1252.
inline std::string ActiveSheetTestText(int sheet) {
    switch (sheet) {
    case 1:
        return "un\t1\n";
    case 2:
        return "\xc9mile Zo\xe9\t\t1.5\nB\xfcrki\t42\t\n";
    default:
        return "trois\n";
    }
}

// The workbooks "second.<kind>" (the second sheet active) and "first.<kind>"
// (the first active) of ActiveSheetTestSheets, made once per test binary:
// the .ods are written by hand as LibreOffice lays them out (LibreOffice
// without a window writes no view settings, so it cannot save an .ods with a
// chosen active sheet), and LibreOffice makes the .xlsx and the .xls from
// them, one run per kind, keeping the active sheet it read.
struct ActiveSheetWorkbooks {
    bool made = false;
    WideString folder; // ends with "/"

    WideString Path(const std::string& stem, const std::string& kind) const {
        return folder + platform::Utf8ToUtf16(stem + "." + kind);
    }
};

inline const ActiveSheetWorkbooks& MadeActiveSheetWorkbooks() {
    static TestFolder place;
    static const ActiveSheetWorkbooks books = [] {
        ActiveSheetWorkbooks b;
        b.folder = place.MakeFolder(u"books") + u"/";
        const std::vector<workbook::Sheet>& sheets = ActiveSheetTestSheets();
        const std::vector<WideString> sources = {b.Path("second", "ods"), b.Path("first", "ods")};
        const WideString profile = place.MakeFolder(u"profile");
        b.made = WriteZip(sources[0], workbook::Ods(sheets, sheets[1].name)) &&
                 WriteZip(sources[1], workbook::Ods(sheets, sheets[0].name)) &&
                 ConvertWorkbooks(sources, b.folder, "xlsx", profile, false) &&
                 ConvertWorkbooks(sources, b.folder, "xls", profile, false);
        for (const char* stem : {"second", "first"})
            for (const char* kind : {"xlsx", "xls"})
                b.made = b.made && platform::FileExists(b.Path(stem, kind));
        return b;
    }();
    return books;
}
