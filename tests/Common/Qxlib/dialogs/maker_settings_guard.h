#pragma once
// The maker's settings and the answer of the Internet check as a test sets
// them, restored when the guard goes away, so that a test that stops early
// leaves nothing behind.

#include "Common/Qxlib/dialogs/qxversioncheck.h"
#include "platform/core/internet.h"

class MakerSettingsGuard {
public:
    explicit MakerSettingsGuard(const TQXMakerSettings& settings, bool connected = true)
        : saved_(GetMakerSettings()), internet_(connected),
          previousCheck_(platform::SetInternetCheck(&internet_)) {
        SetMakerSettings(settings);
    }
    ~MakerSettingsGuard() {
        SetMakerSettings(saved_);
        platform::SetInternetCheck(previousCheck_);
    }
    MakerSettingsGuard(const MakerSettingsGuard&) = delete;
    MakerSettingsGuard& operator=(const MakerSettingsGuard&) = delete;

    platform::FixedInternetCheck& Internet() { return internet_; }

private:
    TQXMakerSettings saved_;
    platform::FixedInternetCheck internet_;
    platform::InternetCheck* previousCheck_;
};
