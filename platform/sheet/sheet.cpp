#include "platform/sheet/sheet.h"

#include "platform/core/files.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/workfolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

// Tab between fields, no text delimiter, Windows-1252, from the first line.
constexpr const char* kFilter = "txt:Text - txt - csv (StarCalc):9,0,ANSI,1";
// The options that follow, up to the sheet's number (the twelfth), with the
// values LibreOffice takes when they are left out: no quotes around texts,
// numbers as numbers, cells as they are shown, no formulas, spaces kept.
constexpr const char* kOptionsBeforeSheet = ",,0,false,true,true,false,false,";
constexpr const char* kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string SearchPath() {
    const char* path = std::getenv("PATH");
    return path && *path ? path : kDefaultPath;
}

// The program as a path: itself when it names one, else the first match on
// PATH; empty when there is none that can be run.
std::string FindProgram(const std::string& program) {
    if (program.empty())
        return std::string();
    if (program.find('/') != std::string::npos)
        return IsExecutableFile(program) ? program : std::string();
    const std::string dirs = SearchPath();
    for (size_t from = 0; from <= dirs.size();) {
        size_t to = dirs.find(':', from);
        if (to == std::string::npos)
            to = dirs.size();
        const std::string dir = to > from ? dirs.substr(from, to - from) : ".";
        const std::string candidate = dir + "/" + program;
        if (IsExecutableFile(candidate))
            return candidate;
        from = to + 1;
    }
    return std::string();
}

struct ChildOutcome {
    bool started = false;
    bool timedOut = false;
    bool exitedWithZero = false;
};

// The spawn's attributes and file actions, released when the scope ends.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        // Standard input and output lead nowhere; no other descriptor of ours
        // reaches the child.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        // A process group of its own, so that a time-out ends every process
        // it started; signal handling as a fresh program has it.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                  POSIX_SPAWN_SETSIGDEF);
        posix_spawnattr_setpgroup(&attributes, 0);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int sig :
             {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGCHLD, SIGUSR1, SIGUSR2})
            sigaddset(&defaults, sig);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& t : texts)
        out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

// Runs the program and waits for it, at most timeoutMs; at the time-out its
// process group is killed. Whatever the child left running in its group when
// it ended is killed too.
ChildOutcome RunChild(const std::string& program, std::vector<std::string> args,
                      std::vector<std::string> env, int timeoutMs) {
    ChildOutcome outcome;
    SpawnSetup setup;
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(),
                    envp.data()) != 0)
        return outcome;
    outcome.started = true;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 1));
    auto pause = std::chrono::milliseconds(5);
    for (;;) {
        // Seen ended but not yet reaped: its process group id cannot be
        // taken by another process while we kill what remains in it.
        siginfo_t info{};
        const int seen =
            ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (seen < 0 && errno == EINTR)
            continue;
        if (seen < 0)
            return outcome; // not ours to wait for any more: nothing to kill
        const bool ended = info.si_pid == pid;
        const bool late = !ended && Clock::now() >= deadline;
        if (ended || late) {
            ::kill(-pid, SIGKILL);
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            outcome.timedOut = late;
            outcome.exitedWithZero = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            return outcome;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

// The text LibreOffice wrote: "<name>.txt" after the source's name without
// its extension, else the one file of the folder (a chosen sheet's text is
// "<name>-<sheet>.txt").
std::string FindOutput(const fs::path& folder, const fs::path& source) {
    const fs::path expected = folder / (source.stem().native() + ".txt");
    std::error_code ec;
    if (fs::is_regular_file(expected, ec))
        return expected.native();
    std::string only;
    int count = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            only = it->path().native();
            ++count;
        }
    }
    return count == 1 ? only : std::string();
}

bool MakePrivateFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && fs::is_directory(path));
}

// The program of the last conversion that ran to its end in this run: it
// starts warm.
std::string& WarmProgram() {
    static std::string program;
    return program;
}

} // namespace

std::string FileUrl(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

TSheetResult ConvertSheetToTabText(std::u16string_view source, std::u16string_view target,
                                   const TSheetConverter& converter) {
    const std::string program = FindProgram(Utf16ToUtf8(converter.Program));
    if (program.empty())
        return TSheetResult::NoConverter;
    const std::string base = Utf16ToUtf8(PrivateTempDirectory());
    const std::string profile = base + "sheet-profile";
    const TSheetWorkFolder work;
    const std::string output = work.Path() + "/out";
    const std::string temp = work.Path() + "/tmp";
    if (base.empty() || work.Path().empty() || !MakePrivateFolder(profile) ||
        !MakePrivateFolder(output) || !MakePrivateFolder(temp))
        return TSheetResult::Failed;

    std::error_code ec;
    const fs::path sourcePath = fs::absolute(FsPath(source), ec);
    if (ec)
        return TSheetResult::Failed;
    // The workbook's active sheet, which LibreOffice without a window would
    // not take by itself; the first when the workbook does not say.
    const int sheet = ActiveSheetNumber(source);
    const std::string filter =
        sheet > 0 ? kFilter + std::string(kOptionsBeforeSheet) + std::to_string(sheet) : kFilter;
    std::vector<std::string> args = {program,
                                     "--headless",
                                     "--invisible",
                                     "--nologo",
                                     "--norestore",
                                     "--nolockcheck",
                                     "--nodefault",
                                     "-env:UserInstallation=" + FileUrl(profile),
                                     "--convert-to",
                                     filter,
                                     "--outdir",
                                     output,
                                     sourcePath.native()};
    std::vector<std::string> env = {"PATH=" + SearchPath(), "HOME=" + profile,
                                    "TMPDIR=" + temp,       "LANG=C.UTF-8",
                                    "LC_ALL=C.UTF-8",       "SAL_USE_VCLPLUGIN=svp"};
    const int timeout = WarmProgram() == program ? converter.TimeoutMs : converter.FirstTimeoutMs;
    const ChildOutcome outcome = RunChild(program, std::move(args), std::move(env), timeout);
    if (!outcome.started)
        return TSheetResult::NoConverter;
    if (outcome.timedOut)
        return TSheetResult::TimedOut;
    WarmProgram() = program;
    if (!outcome.exitedWithZero)
        return TSheetResult::Failed;
    const std::string text = FindOutput(output, sourcePath);
    if (text.empty())
        return TSheetResult::NoOutput;
    return CopyFile(Utf8ToUtf16(text), target, true) ? TSheetResult::Converted
                                                     : TSheetResult::NotWritten;
}

} // namespace platform
