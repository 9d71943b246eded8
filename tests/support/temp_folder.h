#pragma once
// A fresh folder for one test inside the process's private temporary folder,
// removed with its content when the test ends.

#include "platform/core/files.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

class TestFolder {
public:
    TestFolder() {
        std::string pattern = platform::Utf16ToUtf8(platform::PrivateTempDirectory()) + "t-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path_ = platform::Utf8ToUtf16(pattern) + u"/";
    }
    ~TestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(platform::FsPath(path_), ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder, ending with "/".
    const WideString& Path() const { return path_; }
    WideString operator/(std::u16string_view name) const { return path_ + WideString(name); }

    // Writes a file (folders on its way must exist) and answers its path.
    WideString Write(std::u16string_view name, const std::string& bytes) const {
        const WideString p = *this / name;
        std::ofstream out(platform::FsPath(p), std::ios::binary);
        out << bytes;
        return p;
    }
    WideString MakeFolder(std::u16string_view name) const {
        const WideString p = *this / name;
        std::error_code ec;
        std::filesystem::create_directories(platform::FsPath(p), ec);
        return p;
    }

private:
    WideString path_;
};
