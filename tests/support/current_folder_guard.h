#pragma once
// Makes a folder the process's current folder, and the program's folder
// (CurrentDirectory), while the guard lives; puts both back afterwards.

#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "platform/core/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

class CurrentFolderGuard {
public:
    explicit CurrentFolderGuard(const WideString& folder)
        : saved_(platform::CurrentDirectoryPath()) {
        EXPECT_EQ(::chdir(platform::Utf16ToUtf8(folder).c_str()), 0);
        ResetCurrentDirectoryCache();
    }
    ~CurrentFolderGuard() {
        EXPECT_EQ(::chdir(platform::Utf16ToUtf8(saved_).c_str()), 0);
        ResetCurrentDirectoryCache();
    }
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

private:
    WideString saved_;
};
