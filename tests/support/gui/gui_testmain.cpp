// The main of the GUI tests: a Qt application on the offscreen platform
// (unless QT_QPA_PLATFORM says otherwise), the standard dialogs scripted so
// that nothing waits for a user, and GoogleTest.

#include "platform/core/color.h"
#include "platform/core/files.h"
#include "platform/gui/forms.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Qt wants a runtime folder of the user's own (mode 0700) and warns on every
// run without one, as under CI or a shell without a login session: such a
// run gets one inside the process's private temporary folder.
void UsePrivateRuntimeFolder() {
    const char* current = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (current && ::stat(current, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & 0777) == 0700)
        return;
    const std::string folder = platform::Utf16ToUtf8(platform::PrivateTempDirectory()) + "runtime";
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

// Puts the shared state that tests may change back to its defaults.
class ResetBetweenTests : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        platform::ResetSystemColors();
        platform::SetScreenSizeProvider(nullptr);
        platform::Screen()->SetCursor(platform::crDefault);
    }
};

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    UsePrivateRuntimeFolder();
    platform::TApplicationHost host(argc, argv);
    guitest::ScriptedDialogs dialogs;
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetBetweenTests);
    return RUN_ALL_TESTS();
}
