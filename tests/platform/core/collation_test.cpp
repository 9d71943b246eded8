#include "platform/core/casemap.h"
#include "platform/core/collation.h"

#include <gtest/gtest.h>

using namespace platform;

class Collation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetCollationLocale("en_US")); }
};

TEST_F(Collation, LinguisticOrderNotBytes) {
    EXPECT_LT(CompareAnsi("a", "B"), 0);
    EXPECT_GT(CompareAnsi("B", "a"), 0);
    EXPECT_LT(CompareAnsi("e", "\xE9"), 0); // e before e-acute
    EXPECT_LT(CompareAnsi("\xE9", "f"), 0); // e-acute before f
}

TEST_F(Collation, CaseSensitive) {
    EXPECT_NE(CompareAnsi("a", "A"), 0);
    EXPECT_NE(CompareAnsi("abc", "ABC"), 0);
    EXPECT_EQ(CompareAnsi("abc", "abc"), 0);
    EXPECT_EQ(CompareAnsi("", ""), 0);
    EXPECT_LT(CompareAnsi("", "a"), 0);
}

TEST_F(Collation, LongTextsAndAntisymmetry) {
    std::string a(300, 'x'), b(300, 'x');
    b.back() = 'y';
    EXPECT_LT(CompareAnsi(a, b), 0);
    EXPECT_GT(CompareAnsi(b, a), 0);
    // Around the length up to which texts are decoded on the stack, and a
    // short text against a long one: the collation still decides, not bytes.
    for (size_t n : {127u, 128u, 129u}) {
        const std::string plain(n, 'e'), accented = "\xE9" + std::string(n - 1, 'e');
        EXPECT_LT(CompareAnsi(plain, accented), 0) << n;
        EXPECT_LT(CompareAnsi(accented, "f"), 0) << n;
        EXPECT_GT(CompareAnsi("B", std::string(n, 'a')), 0) << n;
    }
}

TEST_F(Collation, LocaleCanBeChanged) {
    EXPECT_FALSE(CollationLocale().empty());
    EXPECT_TRUE(SetCollationLocale("fr_FR"));
    EXPECT_EQ(CollationLocale(), "fr_FR");
    EXPECT_LT(CompareAnsi("a", "B"), 0);
}

TEST(WideCompare, CodeUnitOrder) {
    EXPECT_LT(CompareWide(u"B", u"a"), 0);
    EXPECT_LT(CompareWide(u"a", u"ab"), 0);
    EXPECT_EQ(CompareWide(u"", u""), 0);
    // a character outside the BMP sorts by its surrogates: after U+D7FF, before U+E000
    EXPECT_GT(CompareWide(u"\U0001F600", u"\uD7FF"), 0);
    EXPECT_LT(CompareWide(u"\U0001F600", u"\uE000"), 0);
}

TEST(CaseMap, SimpleMappingKeepsLength) {
    EXPECT_EQ(UpperWide(u"abc\u00E9\u00DF"), u"ABC\u00C9\u00DF"); // sharp s stays
    EXPECT_EQ(LowerWide(u"ABC\u00C9"), u"abc\u00E9");
    EXPECT_EQ(UpperWide(u"\U00010428"), u"\U00010400"); // Deseret, outside the BMP
    EXPECT_EQ(UpperAnsi("abc\xE9\xFF"), "ABC\xC9\x9F"); // y-diaeresis -> 0x9F
    EXPECT_EQ(LowerAnsi("ABC\xC9\x8A"), "abc\xE9\x9A"); // S-caron -> s-caron
    EXPECT_EQ(UpperAnsi("\xB5"), "\xB5"); // micro sign: its upper case is not in the code page
}
