/*
 * Saves the program's locale settings when built and puts them back when destroyed, so a test may
 * change them freely; the two-argument form also applies new ones at once.
 */
#pragma once
// Pins the program's locale settings for a test and restores them afterwards.

#include "platform/core/locale_settings.h"

#include <gtest/gtest.h>

class LocaleSettingsGuard {
public:
    LocaleSettingsGuard() : saved_(platform::GetLocaleSettings()) {}
    LocaleSettingsGuard(char decimalSeparator, const std::string& shortDateFormat)
        : saved_(platform::GetLocaleSettings()) {
        Set(decimalSeparator, shortDateFormat);
    }
    ~LocaleSettingsGuard() { platform::SetLocaleSettings(saved_); }
    LocaleSettingsGuard(const LocaleSettingsGuard&) = delete;
    LocaleSettingsGuard& operator=(const LocaleSettingsGuard&) = delete;

    // A refused setting is reported as a test failure naming the separator and format, and the
    // test goes on.
    static void Set(char decimalSeparator, const std::string& shortDateFormat) {
        EXPECT_TRUE(platform::SetLocaleSettings({decimalSeparator, shortDateFormat}))
            << "'" << decimalSeparator << "' " << shortDateFormat;
    }

private:
    platform::LocaleSettings saved_;
};
