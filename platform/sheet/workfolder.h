#pragma once
// A private work folder of the spreadsheet layer: made with mkdtemp inside
// the process's private temporary folder, removed with what it holds when
// the scope ends. Empty when it could not be made.

#include "platform/core/files.h"

#include <filesystem>
#include <stdlib.h>
#include <string>

namespace platform {

class TSheetWorkFolder {
public:
    TSheetWorkFolder() {
        const std::string base = Utf16ToUtf8(PrivateTempDirectory());
        if (base.empty())
            return;
        std::string pattern = base + "sheet-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TSheetWorkFolder() {
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    TSheetWorkFolder(const TSheetWorkFolder&) = delete;
    TSheetWorkFolder& operator=(const TSheetWorkFolder&) = delete;

    // Without a trailing "/"; empty when the folder could not be made.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace platform
