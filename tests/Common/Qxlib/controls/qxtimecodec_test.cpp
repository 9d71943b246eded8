#include "Common/Qxlib/controls/qxtimecodec.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int64_t S = 1000000; // microseconds per second

struct Case {
    int64_t time;
    const char* format;
    const char* focused;   // BlankZero false
    const char* unfocused; // BlankZero true
    int64_t readBack;
};

} // namespace

// The templates the forms use, each shown with and without blank zeros and
// read back.
TEST(TimeCodec, TemplatesBothWaysWithAndWithoutBlankZero) {
    const Case cases[] = {
        {0, "HHMMSSdcm", "00h00:00.000", "            ", 0},
        {65500000, "HHMMSSdcm", "00h01:05.500", "    1:05.500", 65500000},
        {3723004000, "HHMMSSdcm", "01h02:03.004", " 1h02:03.004", 3723004000},
        {1234567, "HHMMSSdcmxxx", "00h00:01.234567", "       1.234567", 1234567},
        {3723000000, "HHMMSS", "01h02:03", " 1h02:03", 3723000000},
        {65 * S, "MMSS", "01:05", " 1:05", 65 * S},
        {3723 * S, "MMSS", "02:03", "02:03", 123 * S}, // no H: the hours are lost, still fill
        {65500000, "MSSdcm", "1:05.500", "1:05.500", 65500000},
        {65 * S, "MSS ", "1:05. ", "1:05. ", 65 * S},
        {-1500000, "+SSdcm", "-01.500", "- 1.500", -1500000},
        {65 * S, "+SSdcm", "+05.000", "+05.000", 5 * S}, // no M: the minute is lost
        {125 * S, "SSd", "25.0", "25.0", 25 * S},
        {1234000, "Sdcm", "1.234", "1.234", 1234000},
        {0, "Sdcm", "0.000", "     ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.time);
        const AnsiString focused = TQXTimeCodec::TimeToString64(c.time, c.format, false);
        const AnsiString unfocused = TQXTimeCodec::TimeToString64(c.time, c.format, true);
        EXPECT_EQ(focused, c.focused);
        EXPECT_EQ(unfocused, c.unfocused);
        EXPECT_EQ(TQXTimeCodec::StringToTime64(focused, c.format), c.readBack);
        EXPECT_EQ(TQXTimeCodec::StringToTime64(unfocused, c.format), c.readBack);
    }
}

TEST(TimeCodec, ReadingTexts) {
    const struct {
        const char* text;
        const char* format;
        int64_t value;
    } cases[] = {
        {"00h99:00.000", "HHMMSSdcm", 99 * 60 * S}, // fields are not limited
        {"  h  :  .   ", "HHMMSSdcm", 0},
        {"ab", "HHMMSSdcm", 0},
        {"", "HHMMSSdcm", 0},
        {"12.3", "", 0},
        {"01.2345", "SSdcmx", 1234500},
        {"01.23456", "SSdcmxx", 1234560},
        // texts align with the template at their right ends
        {"5.123", "HHMMSSdcm", 5123000},
        {"2:05.1", "MMSSd", 125100000},
        {"1a:05.1", "MMSSd", 5100000}, // a field that is no number reads 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(TQXTimeCodec::StringToTime64(c.text, c.format), c.value)
            << "'" << c.text << "' " << c.format;
}

// A template beginning with "-" shows the sign place like "+": "+" for a
// positive time and "-" for a negative one, read back with the right sign.
TEST(TimeCodec, LeadingMinusIsASignPlace) {
    EXPECT_EQ(TQXTimeCodec::TimeToString64(1500000, "-SSdcm", false), "+01.500");
    EXPECT_EQ(TQXTimeCodec::TimeToString64(-1500000, "-SSdcm", false), "-01.500");
    EXPECT_EQ(TQXTimeCodec::StringToTime64("+01.500", "-SSdcm"), 1500000);
    EXPECT_EQ(TQXTimeCodec::StringToTime64("-01.500", "-SSdcm"), -1500000);
}

TEST(TimeCodec, DecodeAndMake) {
    int h, m, s, ms, us;
    TQXTimeCodec::DecodeTime64(3723004005, h, m, s, ms, us);
    EXPECT_EQ((std::vector<int>{h, m, s, ms, us}), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(TQXTimeCodec::MakeTime64(1, 2, 3, 4, 5), 3723004005);
    TQXTimeCodec::DecodeTime(3723004, h, m, s, ms);
    EXPECT_EQ((std::vector<int>{h, m, s, ms}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(TQXTimeCodec::MakeTime(1, 2, 3, 4), 3723004);
    EXPECT_EQ(TQXTimeCodec::Time64ToTime(1234567), 1234);
    EXPECT_EQ(TQXTimeCodec::Time64ToTime(-1234567), -1234);
    EXPECT_EQ(TQXTimeCodec::TimeToTime64(-1234), -1234000);
    EXPECT_EQ(TQXTimeCodec::Time64ToTime(INT64_MAX), INT32_MAX);
}

TEST(TimeCodec, SeparatorTextOfThreeCharactersOnly) {
    EXPECT_EQ(TQXTimeCodec::DefaultTimeSeparator(), "h:.");
    TQXTimeCodec::SetDefaultTimeSeparator("::");
    TQXTimeCodec::SetDefaultTimeSeparator("::,.");
    EXPECT_EQ(TQXTimeCodec::DefaultTimeSeparator(), "h:.");
    TQXTimeCodec::SetDefaultTimeSeparator("::,");
    EXPECT_EQ(TQXTimeCodec::TimeToString64(65500000, "HHMMSSdcm", false), "00:01:05,500");
    EXPECT_EQ(TQXTimeCodec::StringToTime64("00:01:05,500", "HHMMSSdcm"), 65500000);
    TQXTimeCodec::SetDefaultTimeSeparator("h:.");
}
