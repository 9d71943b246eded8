#pragma once
// Workbooks made at test time: LibreOffice, run headless, saves CSV files
// that the test wrote (UTF-8, comma-separated, double quotes around a field
// that holds a comma) as workbooks, as a user would save them. No workbook is
// ever kept in the repository. LibreOffice starts slowly: a test makes all
// the workbooks it needs of one kind in one run.

#include "platform/core/files.h"
#include "platform/sheet/sheet.h"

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

// Saves each CSV file as a workbook of the kind ("ods", "xlsx", "xls") in the
// out folder, named after the CSV file, in one run of LibreOffice whose
// profile is the given folder; false when it could not.
inline bool MakeWorkbooks(const std::vector<WideString>& csvFiles, const WideString& outFolder,
                          const std::string& kind, const WideString& profile) {
    std::vector<std::string> args = {"soffice",
                                     "--headless",
                                     "--norestore",
                                     "--nolockcheck",
                                     "-env:UserInstallation=" +
                                         platform::FileUrl(platform::Utf16ToUtf8(profile)),
                                     "--infilter=CSV:44,34,76,1",
                                     "--convert-to",
                                     kind,
                                     "--outdir",
                                     platform::Utf16ToUtf8(outFolder)};
    for (const WideString& csv : csvFiles)
        args.push_back(platform::Utf16ToUtf8(csv));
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

inline bool MakeWorkbook(const WideString& csv, const WideString& outFolder,
                         const std::string& kind, const WideString& profile) {
    return MakeWorkbooks({csv}, outFolder, kind, profile);
}
