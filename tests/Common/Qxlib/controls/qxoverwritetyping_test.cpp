/*
 * Tests overwrite typing in fixed-layout date and time texts, built from a factory given the
 * layout length. A digit replaces the character at the caret, and the caret moves past any
 * separator. Backspace zeroes the digit before the caret, and the caret keys skip separators. Text
 * and caret are passed by reference and changed in place, and a text shorter than the layout is
 * left as it is.
 */
#include "Common/Qxlib/controls/qxoverwritetyping.h"

#include <gtest/gtest.h>

using platform::AsciiToWide;

TEST(OverwriteTyping, DateDigitsSkipTheSeparators) {
    const TQXOverwriteTyping typing = TQXOverwriteTyping::ForDate(10);
    WideString text = u"00/00/0000";
    int caret = 0;
    // Each digit moves the caret past the "/" that follows it, so after the second digit the caret
    // goes from 2 to 3.
    const int carets[] = {1, 3, 4, 6, 7, 8, 9, 10};
    const char* digits = "25122014";
    for (int k = 0; k < 8; ++k) {
        ASSERT_TRUE(typing.TypeDigit(text, caret, digits[k]));
        EXPECT_EQ(caret, carets[k]) << k;
    }
    EXPECT_EQ(text, u"25/12/2014");
    // At caret 10, the end of the text, TypeDigit returns false and changes nothing.
    EXPECT_FALSE(typing.TypeDigit(text, caret, u'9')); // at the end
    EXPECT_EQ(text, u"25/12/2014");
}

TEST(OverwriteTyping, BackspaceAndCaretKeys) {
    // Backspace zeroes the nearest digit left of the caret, skipping a separator, and leaves the
    // caret on that digit. From caret 3 in "25/12/2014", index 1 becomes 0 and the caret moves to
    // 1; at caret 0 nothing changes. In "00h01:05.500" at caret 9, the "5" at index 7 is zeroed.
    // In the short time layout, the sign at index 0 is never zeroed.
    const struct {
        TQXOverwriteTyping typing;
        const char* text;
        int caret;
        const char* afterBackspace;
        int caretAfterBackspace;
        int right, left;
    } cases[] = {
        {TQXOverwriteTyping::ForDate(10), "25/12/2014", 3, "20/12/2014", 1, 4, 1},
        {TQXOverwriteTyping::ForDate(10), "25/12/2014", 2, "20/12/2014", 1, 3, 1},
        {TQXOverwriteTyping::ForDate(10), "25/12/2014", 1, "05/12/2014", 0, 3, 0},
        {TQXOverwriteTyping::ForDate(10), "25/12/2014", 10, "25/12/2010", 9, 10, 9},
        {TQXOverwriteTyping::ForDate(10), "25/12/2014", 0, "25/12/2014", 0, 1, 0},
        {TQXOverwriteTyping::ForTime(12), "00h01:05.500", 9, "00h01:00.500", 7, 10, 7},
        {TQXOverwriteTyping::ForTime(7), "-01.500", 1, "-01.500", 0, 2,
         0}, // the sign place is never zeroed
        {TQXOverwriteTyping::ForTime(7), "-11.500", 2, "-01.500", 1, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.caret);
        WideString text = AsciiToWide(c.text);
        EXPECT_EQ(c.typing.CaretRight(text, c.caret), c.right);
        EXPECT_EQ(c.typing.CaretLeft(text, c.caret), c.left);
        int caret = c.caret;
        c.typing.Backspace(text, caret);
        EXPECT_EQ(text, AsciiToWide(c.afterBackspace));
        EXPECT_EQ(caret, c.caretAfterBackspace);
    }
}

TEST(OverwriteTyping, TimeDigitOnASeparatorGoesToTheNextDigit) {
    const TQXOverwriteTyping typing = TQXOverwriteTyping::ForTime(12);
    WideString text = u"00h01:05.500";
    int caret = 2; // on the "h"
    // A digit typed on the "h" goes into the next digit place, index 3, and the caret moves to 4.
    ASSERT_TRUE(typing.TypeDigit(text, caret, u'7'));
    EXPECT_EQ(text, u"00h71:05.500");
    EXPECT_EQ(caret, 4);
    caret = 4;
    ASSERT_TRUE(typing.TypeDigit(text, caret, u'2'));
    // The digit at index 4 is replaced, and the caret jumps over the ":" at 5 to 6.
    EXPECT_EQ(caret, 6); // over the ":"
}

// A text shorter than the layout (changed by a program) is never written past
// its end.
TEST(OverwriteTyping, ShortTextsAreSafe) {
    const TQXOverwriteTyping typing = TQXOverwriteTyping::ForDate(10);
    WideString text = u"12";
    int caret = 2;
    // With the caret at the end of "12", there is no place for the digit, so TypeDigit returns
    // false.
    EXPECT_FALSE(typing.TypeDigit(text, caret, u'3'));
    EXPECT_EQ(text, u"12");
    EXPECT_EQ(typing.CaretRight(text, 2), 2);
    WideString empty;
    caret = 0;
    EXPECT_FALSE(typing.TypeDigit(empty, caret, u'1'));
    EXPECT_EQ(typing.CaretRight(empty, 0), 0);
}
