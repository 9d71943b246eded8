// The real program, started as a process (offscreen, in a working folder of
// its own), stopped from outside by SIGTERM, SIGINT and SIGHUP: each stop
// runs the shutdown that Esc runs, so "user.ini" comes out as after Esc.

#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "app/mainform.h"
#include "app/startup.h"
#include "display/displaymediator.h"
#include "mediator/mediator.h"
#include "platform/core/files.h"
#include "platform/gui/stopsignals.h"
#include "tests/support/current_folder_guard.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(60);

// Settings whose closing values differ from what was read: the shutdown's
// writes are seen in the file.
std::string StartingSettings(const WideString& eventsRoot) {
    return "[Parameters]\r\n"
           "VERSION=5\r\n"
           "LANGUAGE=1\r\n"
           "MODEL_NAME=FINALE\r\n"
           "USER_TEXT=Bienvenue\r\n"
           "USER_LOGO1=logo.png\r\n"
           "USER_LOGO_DURATION=0\r\n"
           "BORDER=0\r\n"
           "ONLINE_DIRECTORY=" +
           platform::Utf16ToUtf8(eventsRoot) +
           "\r\n"
           "SERVER=127.0.0.1\r\n"
           "RANKING_MAX_PAGE=3\r\n"
           "RANKING_PAGE1_DURATION=0\r\n"
           "RANKING_PAGE_DURATION=15000\r\n"
           "MODE_SPEAKER=1\r\n";
}

std::map<WideString, WideString> UserSettings(const WideString& path) {
    std::map<WideString, WideString> values;
    TQXIniFile ini(path);
    TQXList2<WideString> keys;
    ini.ListKeys(u"Parameters", keys);
    for (int i = 1; i <= keys.Count(); ++i)
        values[keys.Get(i)] = ini.ReadString(u"Parameters", keys.Get(i), WideString());
    return values;
}

// The program in a folder, its output in "program.log" there.
class ProgramProcess {
public:
    explicit ProgramProcess(const WideString& folder) {
        const std::string dir = platform::Utf16ToUtf8(folder);
        const std::string log = dir + "program.log";
        const char* program = QX_PROGRAM;
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir.c_str()) != 0)
                ::_exit(126);
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            ::execl(program, program, static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~ProgramProcess() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // Whether the process catches the three stop signals yet.
    bool CatchesStopSignals() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("SigCgt:", 0) == 0) {
                const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
                const unsigned long long wanted =
                    (1ULL << (SIGTERM - 1)) | (1ULL << (SIGINT - 1)) | (1ULL << (SIGHUP - 1));
                return (mask & wanted) == wanted;
            }
        return false;
    }
    // Polls for the end; true once the process ended.
    bool Ended() {
        if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_)
            ended_ = true;
        return ended_;
    }
    int Status() const { return status_; }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

std::string FileText(const WideString& path) {
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

class ProgramStopTest : public ::testing::Test {
protected:
    // A working folder as a first start finds it: the settings and the
    // first default model.
    WideString MakeWorkingFolder(const char16_t* name) {
        const WideString folder = root.MakeFolder(name) + u"/";
        std::ofstream(platform::FsPath(folder + u"user.ini"), std::ios::binary)
            << StartingSettings(root / u"race");
        std::string model;
        EXPECT_TRUE(platform::ReadWholeFile(
            platform::Utf8ToUtf16(std::string(QX_DEFAULT_MODELS_DIR) + "default_800_600.dis"),
            model));
        std::ofstream(platform::FsPath(folder + u"default_800_600.dis"), std::ios::binary) << model;
        return folder;
    }

    // What Esc leaves: the same start in this process, the setup dialog of
    // the start-up closed with Esc, then Esc in the main window, shown.
    std::map<WideString, WideString> SettingsAfterEsc() {
        const WideString folder = MakeWorkingFolder(u"esc");
        {
            CurrentFolderGuard inFolder(folder);
            RegisterProgramServices(ReadProgramSettings(folder + u"user.ini"));
            guitest::OnNextModal(
                [](platform::TCustomForm* setup) { setup->SetModalResult(platform::mrCancel); });
            auto form = std::make_unique<TMainForm>(nullptr);
            guitest::ShowAndActivate(form.get());
            form->ActionQuitExecute(nullptr);
            form.reset();
            TQXMessage::FreeInstance();
            SetDisplayMediatorMaker(nullptr);
        }
        return UserSettings(folder + u"user.ini");
    }

    TestFolder root;
};

TEST_F(ProgramStopTest, EachStopSignalWritesTheSettingsThatEscWrites) {
    const std::map<WideString, WideString> afterEsc = SettingsAfterEsc();
    // The closing keys are there, with the values of the run.
    EXPECT_EQ(afterEsc.at(u"LANGUAGE"), u"1");
    EXPECT_EQ(afterEsc.at(u"MODEL_NAME"), u"DEFAULT_800_600");
    EXPECT_EQ(afterEsc.at(u"USER_LOGO_DURATION"), u"10000");
    EXPECT_EQ(afterEsc.at(u"ADJUST_ONLINE_DIRECTORY"), u"1");
    EXPECT_EQ(afterEsc.at(u"ONLINE_DIRECTORY"), root / u"race/Events/");
    EXPECT_EQ(afterEsc.at(u"RANKING_PAGE1_DURATION"), u"25000");
    EXPECT_EQ(afterEsc.at(u"MODE_SPEAKER"), u"1");

    const struct {
        int signal;
        const char16_t* folder;
    } cases[] = {{SIGTERM, u"term"}, {SIGINT, u"int"}, {SIGHUP, u"hup"}};
    std::vector<WideString> folders;
    std::vector<std::unique_ptr<ProgramProcess>> programs;
    for (const auto& c : cases) {
        folders.push_back(MakeWorkingFolder(c.folder));
        programs.push_back(std::make_unique<ProgramProcess>(folders.back()));
        ASSERT_GT(programs.back()->Pid(), 0);
    }
    // Each is sent its signal once it catches them: its start-up is then
    // under way, with the setup dialog on the screen or about to be.
    const auto deadline = Clock::now() + kPatience;
    std::vector<bool> sent(programs.size(), false);
    for (size_t done = 0; done < programs.size() && Clock::now() < deadline;) {
        for (size_t i = 0; i < programs.size(); ++i)
            if (!sent[i] && programs[i]->CatchesStopSignals()) {
                ASSERT_EQ(::kill(programs[i]->Pid(), cases[i].signal), 0);
                sent[i] = true;
                ++done;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (size_t i = 0; i < programs.size(); ++i) {
        SCOPED_TRACE(platform::Utf16ToUtf8(cases[i].folder));
        ASSERT_TRUE(sent[i]) << FileText(folders[i] + u"program.log");
        while (!programs[i]->Ended() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(programs[i]->Ended()) << "the program did not end";
        // Ended on its own, without a failure (nor a sanitizer finding).
        EXPECT_TRUE(WIFEXITED(programs[i]->Status())) << "status " << programs[i]->Status() << "\n"
                                                      << FileText(folders[i] + u"program.log");
        EXPECT_EQ(WEXITSTATUS(programs[i]->Status()), 0) << FileText(folders[i] + u"program.log");
        EXPECT_EQ(UserSettings(folders[i] + u"user.ini"), afterEsc);
    }
}

// Once the start-up is over and the window runs the loop, as the program
// does: a stop signal closes the window and ends the loop, and the window's
// shutdown writes what Esc writes. (Ending the application's loop for good,
// this runs in its own process, as every test does.)
TEST_F(ProgramStopTest, AStopSignalWhileTheWindowRunsEndsItAsEscDoes) {
    const std::map<WideString, WideString> afterEsc = SettingsAfterEsc();
    const WideString folder = MakeWorkingFolder(u"running");
    {
        CurrentFolderGuard inFolder(folder);
        platform::TStopSignalWatch watch([](int) { StopAsEscDoes(); });
        guitest::OnNextModal(
            [](platform::TCustomForm* setup) { setup->SetModalResult(platform::mrCancel); });
        TMainForm* form = CreateMainForm();
        form->Show();
        guitest::Later([] { raise(SIGTERM); });
        platform::Application()->Run();
        EXPECT_TRUE(platform::Application()->Terminated());
        delete form;
        TQXMessage::FreeInstance();
        SetDisplayMediatorMaker(nullptr);
    }
    EXPECT_EQ(UserSettings(folder + u"user.ini"), afterEsc);
}

} // namespace
