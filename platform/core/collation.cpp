/*
 * Holds one process-wide ICU collator and compares narrow texts with it after decoding them from
 * Windows-1252. The collator is created lazily from the environment's collation locale, with en_US
 * as fallback. SetCollationLocale replaces it only after a new one has opened, so a bad name
 * leaves the old order in place. Wide texts are compared by code units and never reach the
 * collator.
 */
#include "platform/core/collation.h"

#include "platform/core/envlocale.h"
#include "platform/core/text.h"

#include <memory>
#include <mutex>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace platform {
namespace {

struct CollationState {
    std::unique_ptr<icu::Collator> collator;
    std::string locale;
};

std::unique_ptr<icu::Collator> OpenCollator(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(
        icu::Collator::createInstance(icu::Locale::createFromName(name.c_str()), status));
    if (U_FAILURE(status) || !c)
        return nullptr;
    c->setStrength(icu::Collator::TERTIARY);
    return c;
}

CollationState& State() {
    static CollationState state = [] {
        CollationState s;
        // If neither the environment's locale nor en_US opens, the collator stays null and
        // CompareAnsi falls back to byte order.
        s.locale = EnvironmentLocaleName("LC_COLLATE");
        s.collator = OpenCollator(s.locale);
        if (!s.collator) {
            s.locale = "en_US";
            s.collator = OpenCollator(s.locale);
        }
        return s;
    }();
    return state;
}

// Decodes a narrow text for the collator: on the stack for the common short
// texts, on the heap beyond. Answers the decoded units.
constexpr size_t kLocalUnits = 128;
const char16_t* Decode(std::string_view text, char16_t (&local)[kLocalUnits], WideString& heap) {
    if (text.size() > kLocalUnits) {
        heap = AnsiToWide(text);
        return heap.data();
    }
    // Each byte decodes to exactly one unit, so the decoded length equals text.size(), the length
    // later passed to the collator.
    for (size_t i = 0; i < text.size(); ++i)
        local[i] = Cp1252ToUnit(static_cast<unsigned char>(text[i]));
    return local;
}

} // namespace

bool SetCollationLocale(const std::string& localeName) {
    std::string name = localeName.empty() ? EnvironmentLocaleName("LC_COLLATE") : localeName;
    auto c = OpenCollator(name);
    if (!c)
        return false;
    CollationState& s = State();
    s.collator = std::move(c);
    s.locale = name;
    return true;
}

std::string CollationLocale() { return State().locale; }

int CompareAnsi(std::string_view a, std::string_view b) {
    // Identical texts return 0 without any decoding, and this also covers two empty texts.
    if (a == b)
        return 0;
    CollationState& s = State();
    if (!s.collator) // ICU data missing: fall back to byte order
        return a < b ? -1 : 1;
    char16_t localA[kLocalUnits], localB[kLocalUnits];
    WideString heapA, heapB;
    const char16_t* pa = Decode(a, localA, heapA);
    const char16_t* pb = Decode(b, localB, heapB);
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = s.collator->compare(
        reinterpret_cast<const UChar*>(pa), static_cast<int32_t>(a.size()),
        reinterpret_cast<const UChar*>(pb), static_cast<int32_t>(b.size()), status);
    if (U_FAILURE(status))
        return -1; // a failed comparison counts as less, so as unequal
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CompareWide(std::u16string_view a, std::u16string_view b) {
    // Only the sign is normalised and no locale rule applies, so "B" sorts before "a".
    int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

} // namespace platform
