#pragma once
// The flag download's settings and the Internet answer as a test sets them,
// put back when the guard ends.

#include "mediator/flagspackage.h"
#include "platform/core/internet.h"

// The download settings and the Internet answer as a test sets them.
class FlagsSettingsGuard {
public:
    explicit FlagsSettingsGuard(const AnsiString& server, bool connected = true,
                                int64_t maxBytes = 500000)
        : saved_(GetFlagsDownloadSettings()), internet_(connected),
          previousCheck_(platform::SetInternetCheck(&internet_)) {
        TFlagsDownloadSettings s;
        s.Server = server;
        // Bounds long enough for a loaded machine under the sanitizers (a
        // 2.5 MB body in slow pieces must finish); the stalled transfers end
        // by the idle bound, as their server waits for the client to leave.
        s.ConnectTimeoutMs = 10000;
        s.IdleTimeoutMs = 2000;
        s.TotalTimeoutMs = 30000;
        s.MaxPackageBytes = maxBytes;
        SetFlagsDownloadSettings(s);
    }
    ~FlagsSettingsGuard() {
        SetFlagsDownloadSettings(saved_);
        platform::SetInternetCheck(previousCheck_);
    }
    FlagsSettingsGuard(const FlagsSettingsGuard&) = delete;
    FlagsSettingsGuard& operator=(const FlagsSettingsGuard&) = delete;

private:
    TFlagsDownloadSettings saved_;
    platform::FixedInternetCheck internet_;
    platform::InternetCheck* previousCheck_;
};
