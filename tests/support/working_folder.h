#pragma once
// Runs a test in a folder of its own as the program's working folder (the
// folder that CurrentDirectory answers, where the settings files live) and
// puts the process's folder back when the guard goes.

#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "platform/core/files.h"

#include <gtest/gtest.h>

#include <unistd.h>

class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const WideString& folder)
        : saved_(platform::CurrentDirectoryPath()) {
        EXPECT_EQ(::chdir(platform::Utf16ToUtf8(folder).c_str()), 0);
        ResetCurrentDirectoryCache();
    }
    ~ScopedWorkingFolder() {
        EXPECT_EQ(::chdir(platform::Utf16ToUtf8(saved_).c_str()), 0);
        ResetCurrentDirectoryCache();
    }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    WideString saved_;
};
