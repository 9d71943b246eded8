/*
 * Checks the date edit under three locale date orders, switched by LocaleSettingsGuard::Set, by
 * driving a ControlForm through Enter, Type, Press and Leave. Entering shows a zero template with
 * the caret at 0. Typed digits overwrite it and skip the separators. GetValue returns the
 * EncodeDateDays day number. Invalid dates turn the font red, and leaving empties any text that
 * does not read as a date.
 */
#include "Common/Qxlib/controls/qxeditdate.h"

#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "tests/Common/Qxlib/controls/control_fixture.h"
#include "tests/support/locale_settings_guard.h"

#include <gtest/gtest.h>

using platform::AsciiToWide;

namespace {

// One locale: format goes to Set, zero is the text shown on entering an empty field, and carets
// holds the expected SelStart after each of the eight digits.
struct LocaleCase {
    const char* format;
    const char* zero;
    const char* typed; // the digits of 25 December 2014 in the locale's order
    const char* text;
    // For dd/mm/yyyy the caret goes 1, then 3 after the second digit, hopping the '/', and ends at
    // 10, past the last character.
    std::vector<int> carets; // after each digit
};

} // namespace

// Three locale orders: entering shows the zero text with the caret at the
// start, the digits overwrite it and skip the separators, the value is the day
// number, and leaving writes the date again.
TEST(EditDate, LayoutsAndTypingForThreeLocales) {
    // Held for the whole test while each case changes the settings through the static Set.
    LocaleSettingsGuard restore;
    const LocaleCase cases[] = {
        {"dd/mm/yyyy", "00/00/0000", "25122014", "25/12/2014", {1, 3, 4, 6, 7, 8, 9, 10}},
        {"m/d/yyyy", "00/00/0000", "12252014", "12/25/2014", {1, 3, 4, 6, 7, 8, 9, 10}},
        {"yyyy-mm-dd", "0000-00-00", "20141225", "2014-12-25", {1, 2, 3, 5, 6, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        LocaleSettingsGuard::Set('.', c.format);
        ControlForm<TQXEditDate> f;
        TQXEditDate* e = f.control;
        int changes = 0;
        e->OnChange = [&](platform::TObject*) { ++changes; };
        f.Enter();
        EXPECT_EQ(e->Text(), AsciiToWide(c.zero));
        EXPECT_EQ(e->SelStart(), 0);
        // Entering alone already counts as one change.
        EXPECT_EQ(changes, 1);
        for (size_t k = 0; k < 8; ++k) {
            f.Type(WideString(1, static_cast<char16_t>(c.typed[k])));
            EXPECT_EQ(e->SelStart(), c.carets[k]) << k;
        }
        EXPECT_EQ(e->Text(), AsciiToWide(c.text));
        EXPECT_EQ(e->GetValue(), EncodeDateDays(2014, 12, 25));
        EXPECT_EQ(e->Font()->Color(), clWindowText);
        f.Leave();
        EXPECT_EQ(e->Text(), AsciiToWide(c.text));
        e->SetValue(EncodeDateDays(2001, 2, 3));
        EXPECT_EQ(e->GetValue(), EncodeDateDays(2001, 2, 3));
    }
}

TEST(EditDate, InvalidAndIncompleteDates) {
    LocaleSettingsGuard slash('.', "dd/mm/yyyy");
    ControlForm<TQXEditDate> f;
    TQXEditDate* e = f.control;
    const struct {
        const char* text;
        bool red;
        bool valid;
    } cases[] = {
        {"31/02/2014", true, false}, {"01/01/1899", true, false},
        {"00/00/0000", true, false}, {"01/01/19", false, true}, // incomplete: 0 without red
        {"", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        f.Enter();
        e->SetText(AsciiToWide(c.text));
        // Starts as the opposite of the expected flag, so the next check proves DoGetValue wrote
        // it.
        bool valid = !c.valid;
        EXPECT_EQ(e->DoGetValue(valid), 0);
        EXPECT_EQ(valid, c.valid);
        EXPECT_EQ(e->Font()->Color(), c.red ? clRed : clWindowText);
        f.Leave();
        EXPECT_EQ(e->Text(), u""); // emptied on leaving
        EXPECT_EQ(e->Font()->Color(), clWindowText);
    }
    // One day on an empty field shows 31 December 1899, which reads 0.
    e->Increment(1);
    EXPECT_EQ(e->Text(), u"31/12/1899");
    EXPECT_EQ(e->GetValue(), 0);
    e->SetValue(EncodeDateDays(2014, 12, 31));
    e->Increment(1);
    EXPECT_EQ(e->Text(), u"01/01/2015");
    // 100000 days back from 1 January 2015 lands in the 1700s, before even the 1899 date refused
    // above, so the field is emptied.
    e->Increment(-100000);
    EXPECT_EQ(e->Text(), u"");
}

TEST(EditDate, CaretKeysBackspaceAndReadOnly) {
    LocaleSettingsGuard slash('.', "dd/mm/yyyy");
    ControlForm<TQXEditDate> f;
    TQXEditDate* e = f.control;
    e->SetValue(EncodeDateDays(2014, 12, 25));
    f.Enter();
    EXPECT_EQ(e->SelStart(), 0);
    for (int expected : {1, 3, 4, 6}) {
        // Right skips separators: from 1 it lands on 3, not on the '/' at 2.
        f.Press(platform::VK_RIGHT);
        EXPECT_EQ(e->SelStart(), expected);
    }
    f.Press(platform::VK_LEFT);
    EXPECT_EQ(e->SelStart(), 4);
    f.Press(platform::VK_LEFT);
    EXPECT_EQ(e->SelStart(), 3);
    f.Press(platform::VK_LEFT);
    EXPECT_EQ(e->SelStart(), 1);
    // Delete, Home and End change neither text nor caret.
    for (uint16_t key : {platform::VK_DELETE, platform::VK_HOME, platform::VK_END})
        f.Press(key);
    EXPECT_EQ(e->Text(), u"25/12/2014");
    EXPECT_EQ(e->SelStart(), 1);
    e->SetSelStart(3);
    // From 3, just after the '/', Backspace steps back over it to 1 and zeroes that digit, so 25
    // becomes 20.
    f.Press(platform::VK_BACK);
    EXPECT_EQ(e->Text(), u"20/12/2014");
    EXPECT_EQ(e->SelStart(), 1);
    // Neither the separator nor the letter is taken.
    f.Type(u"/x");
    EXPECT_EQ(e->Text(), u"20/12/2014");
    // Read-only: no digit, no Backspace.
    e->SetReadOnly(true);
    e->SetSelStart(0);
    f.Type(u"9");
    f.Press(platform::VK_BACK);
    EXPECT_EQ(e->Text(), u"20/12/2014");
}
