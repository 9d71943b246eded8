// The main of the GUI tests: a Qt application on the offscreen platform
// (unless QT_QPA_PLATFORM says otherwise), the standard dialogs scripted so
// that nothing waits for a user, and GoogleTest.

#include "platform/core/color.h"
#include "platform/gui/forms.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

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
    platform::TApplicationHost host(argc, argv);
    guitest::ScriptedDialogs dialogs;
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetBetweenTests);
    return RUN_ALL_TESTS();
}
