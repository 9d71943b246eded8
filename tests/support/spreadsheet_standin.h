#pragma once
// Stand-ins for the spreadsheet converter: a guard that puts a converter in
// place for one test, and a shell script that plays the converter, recording
// its arguments and environment into its own folder and then doing what the
// test says.

#include "Common/Qxlib/utils/qxlibutils_spreadsheet.h"
#include "platform/core/files.h"
#include "tests/support/temp_folder.h"

#include <string>
#include <sys/stat.h>
#include <vector>

// Sets the converter for a test and puts the one before back.
class ConverterGuard {
public:
    explicit ConverterGuard(const platform::TSheetConverter& converter)
        : saved_(GetSpreadsheetConverter()) {
        SetSpreadsheetConverter(converter);
    }
    ~ConverterGuard() { SetSpreadsheetConverter(saved_); }
    ConverterGuard(const ConverterGuard&) = delete;
    ConverterGuard& operator=(const ConverterGuard&) = delete;

private:
    platform::TSheetConverter saved_;
};

inline std::vector<std::string> SplitAtNul(const std::string& bytes) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = bytes.find('\0', from)) != std::string::npos; from = at + 1)
        out.push_back(bytes.substr(from, at - from));
    return out;
}

inline std::string ReadFileBytes(const WideString& path) {
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

// A stand-in converter: a shell script that records its arguments and
// environment into the test folder, then does what `body` says. $out is the
// folder given after "--outdir" and $stem the source's name without its
// extension.
struct ConverterStandIn {
    TestFolder folder;
    WideString script = folder / u"fake soffice";

    explicit ConverterStandIn(const std::string& body) {
        const std::string record = platform::Utf16ToUtf8(folder.Path());
        folder.Write(u"fake soffice", "#!/bin/sh\n"
                                      "printf '%s\\0' \"$0\" \"$@\" > '" +
                                          record +
                                          "args'\n"
                                          "env -0 > '" +
                                          record +
                                          "env'\n"
                                          "out=''; prev=''; src=''\n"
                                          "for a in \"$@\"; do\n"
                                          "  if [ \"$prev\" = --outdir ]; then out=\"$a\"; fi\n"
                                          "  prev=\"$a\"; src=\"$a\"\n"
                                          "done\n"
                                          "base=$(basename -- \"$src\"); stem=\"${base%.*}\"\n" +
                                          body + "\n");
        ::chmod(platform::Utf16ToUtf8(script).c_str(), 0755);
    }
    platform::TSheetConverter Converter(int timeoutMs = 20000) const {
        platform::TSheetConverter c;
        c.Program = script;
        c.FirstTimeoutMs = timeoutMs;
        c.TimeoutMs = timeoutMs;
        return c;
    }
    std::vector<std::string> Args() const { return SplitAtNul(ReadFileBytes(folder / u"args")); }
    std::vector<std::string> Env() const { return SplitAtNul(ReadFileBytes(folder / u"env")); }
    bool Ran() const { return platform::FileExists(folder / u"args"); }
};
