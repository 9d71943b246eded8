#include "Common/Qxlib/utils/qxlibsingletons.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_released;
bool g_dialogExists = false;
bool g_textsExist = false;

void ReleaseDialog() {
    if (g_dialogExists)
        g_released += "dialog ";
    g_dialogExists = false;
}

void ReleaseTexts() {
    if (g_textsExist)
        g_released += "texts ";
    g_textsExist = false;
}

} // namespace

// The dialog goes before the language texts whatever the order in which the
// accessors made them, and a second call deletes nothing.
TEST(ReleaseLibrarySingletons, ReleasesInOrderOnceAndAgainAfterANewStart) {
    g_textsExist = true;
    RegisterLibrarySingleton(TQXLibrarySingleton::LanguageTexts, &ReleaseTexts);
    g_dialogExists = true;
    RegisterLibrarySingleton(TQXLibrarySingleton::OpenSaveDialog, &ReleaseDialog);
    ReleaseLibrarySingletons();
    EXPECT_EQ(g_released, "dialog texts ");
    ReleaseLibrarySingletons();
    EXPECT_EQ(g_released, "dialog texts ");
    g_textsExist = true; // made again after the release
    ReleaseLibrarySingletons();
    EXPECT_EQ(g_released, "dialog texts texts ");
}
