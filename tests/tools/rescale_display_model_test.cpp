// rescale_display_model, run as a process on a small model: every module is
// scaled by its own rescale and the window takes the new size, a size past
// the largest window is held there, and a bad size or an unreadable model
// writes nothing.

#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/utils/qxlibutils_scramble.h"
#include "display/displayform.h"
#include "platform/core/files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A window of 800 x 600 with a shape and a text of font size 20.
const char* const kModel =
    "[Parameters]\r\n"
    "WIDTH=800\r\nHEIGHT=600\r\nCOLOR=clNavy\r\n"
    "MODULE_COUNT=2\r\nMODULE_1=2\r\nMODULE_2=1\r\n"
    "[Module1]\r\n"
    "LEFT=100\r\nTOP=60\r\nWIDTH=200\r\nHEIGHT=120\r\n"
    "COLOR=clRed\r\nPEN_COLOR=clRed\r\nPEN_WIDTH=0\r\nVISIBLE=0\r\nSHAPE=0\r\n"
    "[Module2]\r\n"
    "DISPLAY_TYPE=0\r\nCAPTION=Slalom\r\n"
    "LEFT=16\r\nTOP=300\r\nWIDTH=768\r\nHEIGHT=40\r\n"
    "FONT=Arial;20;clWhite;0000\r\nCOLOR=clNavy\r\nALIGNMENT=0\r\n";

// The tool's exit status, its output out of the way.
int RunTool(const std::vector<std::string>& arguments) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        std::vector<char*> argv{const_cast<char*>(QX_RESCALE_DISPLAY_MODEL)};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class RescaleDisplayModelTest : public ::testing::Test {
protected:
    RescaleDisplayModelTest() {
        const WideString plain = folder.Write(u"plain.ini", kModel);
        EXPECT_TRUE(ScrambleFile(plain, source, ModelKeyText()));
    }
    // A key of section of the rescaled model.
    WideString Read(const char16_t* section, const char16_t* key) {
        const WideString plain = folder / u"read.ini";
        if (!platform::FileExists(plain)) {
            EXPECT_TRUE(UnscrambleFile(target, plain, ModelKeyText()));
        }
        TQXIniFile ini(plain);
        return ini.ReadString(section, key, u"?");
    }
    static std::string U8(const WideString& path) { return platform::Utf16ToUtf8(path); }

    TestFolder folder;
    const WideString source = folder / u"default_800_600.dis";
    const WideString target = folder / u"panovis.ini";
};

WideString Number(int n) { return platform::Utf8ToUtf16(std::to_string(n)); }

TEST_F(RescaleDisplayModelTest, ScalesEveryModuleAndTheWindow) {
    // Each case: the size asked, the window's size it gives.
    const struct {
        const char* size;
        int width, height;
    } cases[] = {
        {"1600x900", 1600, 900},
        {"400x300", 400, 300},
        {"99999x99999", TDisplayForm::MaxClientWidth, TDisplayForm::MaxClientHeight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        platform::DeleteFile(target);
        platform::DeleteFile(folder / u"read.ini");
        ASSERT_EQ(RunTool({U8(source), U8(target), c.size}), 0);
        EXPECT_EQ(Read(u"Parameters", u"WIDTH"), Number(c.width));
        EXPECT_EQ(Read(u"Parameters", u"HEIGHT"), Number(c.height));
        EXPECT_EQ(Read(u"Parameters", u"MODULE_COUNT"), u"2");
        EXPECT_EQ(Read(u"Module1", u"LEFT"), Number(100 * c.width / 800));
        EXPECT_EQ(Read(u"Module1", u"TOP"), Number(60 * c.height / 600));
        EXPECT_EQ(Read(u"Module1", u"WIDTH"), Number(200 * c.width / 800));
        EXPECT_EQ(Read(u"Module1", u"HEIGHT"), Number(120 * c.height / 600));
        EXPECT_EQ(Read(u"Module2", u"TOP"), Number(300 * c.height / 600));
        EXPECT_EQ(Read(u"Module2", u"CAPTION"), u"Slalom");
        // The font follows the mean of the two scalings.
        const int fontSize = (20 * c.width / 800 + 20 * c.height / 600) / 2;
        EXPECT_EQ(Read(u"Module2", u"FONT").rfind(u"Arial;" + Number(fontSize) + u";", 0), 0u)
            << platform::Utf16ToUtf8(Read(u"Module2", u"FONT"));
    }
}

TEST_F(RescaleDisplayModelTest, WritesNothingForABadSizeOrModel) {
    // Each case: the model file and the size given, the exit status.
    const struct {
        bool modelThere;
        const char* size;
        int status;
    } cases[] = {
        {true, "1920", 2},       {true, "1920x", 2},   {true, "x1080", 2},
        {true, "127x1080", 2},   {true, "1920x-5", 2}, {true, "123456x1080", 2},
        {false, "1920x1080", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const WideString model = c.modelThere ? source : folder / u"missing.dis";
        EXPECT_EQ(RunTool({U8(model), U8(target), c.size}), c.status);
        EXPECT_FALSE(platform::FileExists(target));
    }
    EXPECT_EQ(RunTool({U8(source), U8(target)}), 2);
    EXPECT_FALSE(platform::FileExists(target));
}

} // namespace
