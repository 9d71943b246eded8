/*
 * Checks the time edit, whose template string sets both the layout and MaxLength. Focused, the
 * control shows every digit place with its letter separators and takes overwrite typing and a sign
 * key. Unfocused, it blanks the leading zeros. SetValue and GetValue work in milliseconds,
 * SetValue64 and GetValue64 in microseconds. Switching between the focused and unfocused display
 * raises no OnChange.
 */
#include "Common/Qxlib/controls/qxedittime.h"

#include "tests/Common/Qxlib/controls/control_fixture.h"

#include <gtest/gtest.h>

using platform::AsciiToWide;

TEST(EditTime, DisplayFollowsTheFocusWithoutRaisingChanges) {
    ControlForm<TQXEditTime> f;
    TQXEditTime* e = f.control;
    EXPECT_EQ(e->TimeFormat(), "HHMMSSdcm");
    // Twelve characters, the length of "00h00:00.000".
    EXPECT_EQ(e->MaxLength(), 12);
    int changes = 0;
    e->OnChange = [&](platform::TObject*) { ++changes; };
    e->SetValue(0);
    EXPECT_EQ(e->Text(), u"            ");
    // 65500 ms is 1 min 5.5 s; unfocused, the leading zeros and the h show as blanks.
    e->SetValue(65500);
    EXPECT_EQ(e->Text(), u"    1:05.500");
    // Reset so only changes raised by Enter and Leave would be counted.
    changes = 0;
    f.Enter();
    EXPECT_EQ(e->Text(), u"00h01:05.500");
    EXPECT_EQ(e->SelStart(), 0);
    f.Leave();
    EXPECT_EQ(e->Text(), u"    1:05.500");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(e->GetValue(), 65500);
    // Microseconds: 1000 times the millisecond reading.
    EXPECT_EQ(e->GetValue64(), 65500000);
}

TEST(EditTime, TemplatesOfTheForms) {
    ControlForm<TQXEditTime> f;
    TQXEditTime* e = f.control;
    const struct {
        const char* format;
        int64_t value;
        const char* focused;
        const char* unfocused;
        int maxLength;
        int64_t readBack;
    } cases[] = {
        {"+SSdcm", -1500000, "-01.500", "- 1.500", 7, -1500000},
        {"+SSdcm", 65000000, "+05.000", "+05.000", 7, 5000000},
        {"SSd", 125000000, "25.0", "25.0", 4, 25000000},
        {"HHMMSSdcmxxx", 1234567, "00h00:01.234567", "       1.234567", 15, 1234567},
        {"MSS ", 65000000, "1:05. ", "1:05. ", 6, 65000000},
    };
    // "+SSdcm" has no minute place, so 65 s shows as "+05.000" and reads back as 5 s; unfocused,
    // the zero after a minus shows as a blank.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // Leave first so SetValue64 and the first checks see the unfocused display.
        f.Leave();
        e->SetTimeFormat(c.format);
        e->SetValue64(c.value);
        EXPECT_EQ(e->Text(), AsciiToWide(c.unfocused));
        EXPECT_EQ(e->MaxLength(), c.maxLength);
        EXPECT_EQ(e->GetValue64(), c.readBack);
        f.Enter();
        EXPECT_EQ(e->Text(), AsciiToWide(c.focused));
        EXPECT_EQ(e->GetValue64(), c.readBack);
    }
}

TEST(EditTime, ChangingTheTemplateKeepsTheValue) {
    ControlForm<TQXEditTime> f;
    TQXEditTime* e = f.control;
    e->SetValue(65500);
    f.Enter();
    ASSERT_EQ(e->Text(), u"00h01:05.500");
    // While focused, a new template keeps the value: 65.5 s shown in seconds alone.
    e->SetTimeFormat("SSd");
    EXPECT_EQ(e->Text(), u"65.5");
    EXPECT_EQ(e->GetValue(), 65500);
    e->SetTimeFormat("");
    EXPECT_EQ(e->GetValue64(), 0);
    e->Increment(5); // stepping a time edit does nothing
    EXPECT_EQ(e->Text(), u"65.5");
}

TEST(EditTime, OverwriteTypingAndSigns) {
    ControlForm<TQXEditTime> f;
    TQXEditTime* e = f.control;
    e->SetValue(0);
    f.Enter();
    ASSERT_EQ(e->Text(), u"00h00:00.000");
    // Seven digits fill the digit places in order past the h, ':' and '.', leaving the caret at
    // 10.
    f.Type(u"0105123");
    EXPECT_EQ(e->Text(), u"01h05:12.300");
    EXPECT_EQ(e->SelStart(), 10);
    EXPECT_EQ(e->GetValue(), 3600000 + 5 * 60000 + 12300);
    // From 10 the caret goes to 9 and zeroes the 3; the next Backspace steps over the '.' to 7 and
    // zeroes the 2.
    f.Press(platform::VK_BACK);
    EXPECT_EQ(e->Text(), u"01h05:12.000");
    EXPECT_EQ(e->SelStart(), 9);
    f.Press(platform::VK_BACK);
    EXPECT_EQ(e->Text(), u"01h05:10.000");
    EXPECT_EQ(e->SelStart(), 7);
    f.Type(u"-a ");
    EXPECT_EQ(e->Text(), u"01h05:10.000"); // no sign place, letters dropped

    e->SetTimeFormat("+SSdcm");
    e->SetValue(1500);
    f.Leave();
    f.Enter();
    ASSERT_EQ(e->Text(), u"+01.500");
    e->SetSelStart(4);
    // A minus typed with the caret anywhere replaces the sign place and puts the caret on the
    // first digit.
    f.Type(u"-");
    EXPECT_EQ(e->Text(), u"-01.500");
    EXPECT_EQ(e->SelStart(), 1);
    EXPECT_EQ(e->GetValue(), -1500);
    // Caret keys skip the separators but stop on the sign.
    e->SetSelStart(3);
    f.Press(platform::VK_LEFT);
    EXPECT_EQ(e->SelStart(), 2);
    f.Press(platform::VK_LEFT);
    f.Press(platform::VK_LEFT);
    EXPECT_EQ(e->SelStart(), 0);
    f.Press(platform::VK_RIGHT);
    EXPECT_EQ(e->SelStart(), 1);

    e->SetReadOnly(true);
    f.Type(u"9+");
    EXPECT_EQ(e->Text(), u"-01.500");
}

// A template beginning with "-" has a sign place like "+": a positive time is
// never read as negative.
TEST(EditTime, LeadingMinusTemplate) {
    ControlForm<TQXEditTime> f;
    TQXEditTime* e = f.control;
    e->SetTimeFormat("-SSdcm");
    e->SetValue(1500);
    f.Enter();
    EXPECT_EQ(e->Text(), u"+01.500");
    EXPECT_EQ(e->GetValue(), 1500);
    e->SetSelStart(0);
    f.Type(u"-");
    EXPECT_EQ(e->GetValue(), -1500);
}

TEST(EditTime, EnteringWithoutTemplateDoesNothing) {
    ControlForm<TQXEditTime> f;
    TQXEditTime* e = f.control;
    e->SetTimeFormat("");
    e->SetText(u"abc");
    int enters = 0;
    e->OnEnter = [&](platform::TObject*) { ++enters; };
    f.Enter();
    EXPECT_EQ(e->Text(), u"abc");
    EXPECT_EQ(enters, 0);
}
