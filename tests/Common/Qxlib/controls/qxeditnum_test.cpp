/*
 * Checks the number edit: which keystrokes it keeps, how it reads text as an integer scaled by the
 * decimal count, and how it clamps to Minimum and Maximum. It also checks the red font for
 * out-of-range or unreadable text and the rewrite on leaving. Each case sets the locale decimal
 * separator, configures the control, clears it, types, and reads both the unclamped and the
 * clamped value.
 */
#include "Common/Qxlib/controls/qxeditnum.h"

#include "tests/Common/Qxlib/controls/control_fixture.h"
#include "tests/support/locale_settings_guard.h"

#include <gtest/gtest.h>

using platform::AsciiToWide;

namespace {

// One typing case: the locale separator, the editor's decimals and bounds, the keys typed, and the
// expected text, readings, colour and text after leaving.
struct NumberCase {
    char separator;
    int decimal, minimum, maximum;
    const char* typed;
    const char* text; // as the keystroke filter leaves it
    int current;      // GetCurrentValue
    // In units of the last decimal: "12,34" at 2 decimals reads 1234.
    int value;        // GetValue (clamped)
    bool red;
    const char* afterExit;
};

} // namespace

// Typing, reading, clamping, the red text and the rewrite on exit, under a
// comma and a point locale.
TEST(EditNum, TypingReadingAndLeavingUnderBothSeparators) {
    LocaleSettingsGuard restore;
    // Traced values: "0,125" reads 12 but "0,126" reads 13; "5" reads 500 and leaves as "5,00";
    // under '.', the comma in "12,34" is dropped, so 1234 at 2 decimals reads 123400, clamps to
    // 99999 and leaves as "999.99".
    const NumberCase cases[] = {
        {',', 0, 0, 99999, "42", "42", 42, 42, false, "42"},
        {',', 0, 0, 100, "150", "150", 150, 100, true, "100"},
        {',', 0, 0, 100, "1a.,-5", "15", 15, 15, false, "15"},
        {',', 0, -50, 100, "-7", "-7", -7, -7, false, "-7"},
        {',', 0, -50, 100, "-70", "-70", -70, -50, true, "-50"},
        {',', 2, 0, 99999, "12.34", "12,34", 1234, 1234, false, "12,34"},
        {',', 2, 0, 99999, "0,125", "0,125", 12, 12, false, "0,12"},
        {',', 2, 0, 99999, "0,126", "0,126", 13, 13, false, "0,13"},
        {',', 2, 0, 99999, "5", "5", 500, 500, false, "5,00"},
        {'.', 2, 0, 99999, "12.34", "12.34", 1234, 1234, false, "12.34"},
        {'.', 2, 0, 99999, "12,34", "1234", 123400, 99999, true, "999.99"},
        {'.', 2, -500, 500, "-0.125", "-0.125", -12, -12, false, "-0.12"},
        // a second separator or an inner minus can be typed: no number, red,
        // and the regular 0 on exit
        {',', 2, 0, 99999, "1,2,3", "1,2,3", 0, 0, true, "0,00"},
        {',', 2, -100, 100, "1-2", "1-2", 0, 0, true, "0,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.separator << "' " << c.decimal << " ["
                                        << c.minimum << ", " << c.maximum << "] typed " << c.typed);
        LocaleSettingsGuard::Set(c.separator, "dd/mm/yyyy");
        ControlForm<TQXEditNum> f;
        TQXEditNum* e = f.control;
        e->SetDecimal(c.decimal);
        e->SetMinimum(c.minimum);
        e->SetMaximum(c.maximum);
        // Widened so the typed text is never cut by a MaxLength derived from the bounds.
        e->SetMaxLength(20);
        f.Enter();
        // Cleared after Enter so typing starts from nothing rather than the default "0".
        e->SetText(WideString());
        f.Type(AsciiToWide(c.typed));
        EXPECT_EQ(e->Text(), AsciiToWide(c.text));
        EXPECT_EQ(e->GetCurrentValue(), c.current);
        EXPECT_EQ(e->GetValue(), c.value);
        EXPECT_EQ(e->Font()->Color(), c.red ? clRed : clWindowText);
        f.Leave();
        EXPECT_EQ(e->Text(), AsciiToWide(c.afterExit));
        EXPECT_EQ(e->Font()->Color(), clWindowText);
    }
}

TEST(EditNum, DefaultsAndLengthLimits) {
    LocaleSettingsGuard comma(',', "dd/mm/yyyy");
    ControlForm<TQXEditNum> f;
    TQXEditNum* e = f.control;
    EXPECT_EQ(e->Width(), 60);
    EXPECT_EQ(e->MaxLength(), 5);
    EXPECT_EQ(e->Text(), u"0");
    EXPECT_EQ(e->Maximum(), 99999);
    EXPECT_TRUE(e->DisplayZero());
    e->SetDecimal(2);
    // MaxLength fits the widest bound as shown: 99999 at 2 decimals is "999,99", six characters;
    // with bounds -50 and 100 at 0 decimals it is three.
    EXPECT_EQ(e->MaxLength(), 6);
    e->SetDecimal(0);
    e->SetMinimum(-50);
    e->SetMaximum(100);
    EXPECT_EQ(e->MaxLength(), 3);
    // With 2 decimals and a maximum of 5 every value up to "0,05" can be typed.
    e->SetMinimum(0);
    e->SetMaximum(5);
    e->SetDecimal(2);
    // A maximum of 5 at 2 decimals is "0,05", four characters.
    EXPECT_EQ(e->MaxLength(), 4);
    f.Enter();
    e->SetText(WideString());
    f.Type(u"0,05");
    EXPECT_EQ(e->Text(), u"0,05");
    EXPECT_EQ(e->GetValue(), 5);
    EXPECT_EQ(e->Font()->Color(), clWindowText);
}

TEST(EditNum, ShowingZeroAndIncrement) {
    LocaleSettingsGuard point('.', "dd/mm/yyyy");
    ControlForm<TQXEditNum> f;
    TQXEditNum* e = f.control;
    e->SetDecimal(2);
    e->SetDisplayZero(false);
    e->SetValue(0);
    // With DisplayZero off, a zero value shows as empty text.
    EXPECT_EQ(e->Text(), u"");
    e->SetValue(5);
    EXPECT_EQ(e->Text(), u"0.05");
    e->SetMaximum(100);
    e->Increment(90);
    EXPECT_EQ(e->GetValue(), 95);
    e->Increment(90);
    // 95 + 90 = 185 clamps to the maximum 100.
    EXPECT_EQ(e->GetValue(), 100);
    e->Increment(-1000);
    EXPECT_EQ(e->Text(), u""); // clamped to 0, not displayed
    e->SetMaximum(INT_MAX);
    e->SetValue(INT_MAX);
    e->Increment(1); // no overflow
    EXPECT_EQ(e->GetValue(), INT_MAX);
    // Only the first match is replaced.
    EXPECT_EQ(TQXEditNum::Replace("1.5.0", ".", ","), "1,5.0");
}

// Ctrl+V and other control characters arrive as characters and are dropped.
TEST(EditNum, ControlCharactersDoNothing) {
    LocaleSettingsGuard point('.', "dd/mm/yyyy");
    ControlForm<TQXEditNum> f;
    f.Enter();
    f.control->SetText(u"12");
    f.control->SetSelStart(2);
    f.Press('V', platform::ssCtrl);
    f.Press(platform::VK_BACK);
    // Ctrl+V added nothing; only the Backspace acted, removing the 2 before caret 2.
    EXPECT_EQ(f.control->Text(), u"1");
}
