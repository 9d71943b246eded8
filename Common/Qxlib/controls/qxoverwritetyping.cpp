/*
 * Implements overwrite typing on a fixed-layout text. The caret moves over separators by looking
 * one character ahead or behind. The date and time presets differ only in whether signs count as
 * fields and whether a digit may land on a separator. Every write is bounded by both MaxLength and
 * the current text length.
 */
#include "Common/Qxlib/controls/qxoverwritetyping.h"

#include "platform/gui/types.h"

#include <algorithm>

TQXOverwriteTyping TQXOverwriteTyping::ForDate(int maxLength) {
    TQXOverwriteTyping typing;
    typing.MaxLength = maxLength;
    return typing;
}

TQXOverwriteTyping TQXOverwriteTyping::ForTime(int maxLength) {
    TQXOverwriteTyping typing;
    typing.MaxLength = maxLength;
    typing.CaretFields = Fields::DigitsAndSigns;
    typing.DigitOverwritesSeparator = false;
    return typing;
}

bool TQXOverwriteTyping::IsDigitAt(const WideString& text, int i) const {
    // A position past the end counts as a digit so that the caret never jumps
    // beyond the text.
    return i < 0 || i >= static_cast<int>(text.size()) || IsDigit(text[i]);
}

bool TQXOverwriteTyping::IsField(const WideString& text, int i) const {
    if (IsDigitAt(text, i))
        return true;
    // Indexing is in range here: IsDigitAt has already returned true for any position outside the
    // text.
    return CaretFields == Fields::DigitsAndSigns && (text[i] == u'+' || text[i] == u'-');
}

int TQXOverwriteTyping::Limit(const WideString& text) const {
    return std::min(MaxLength, static_cast<int>(text.size()));
}

bool TQXOverwriteTyping::TypeDigit(WideString& text, int& caret, char16_t digit) const {
    // The caret is checked against MaxLength first; Limit then also bounds the target by the text
    // length.
    if (caret < 0 || caret >= MaxLength)
        return false;
    int target = caret;
    if (!DigitOverwritesSeparator && !IsDigitAt(text, target))
        ++target;
    if (target >= Limit(text))
        return false;
    text[target] = digit;
    // In the time edit on "12:34", typing 5 at caret 1 gives "15:34" and the caret jumps over ":"
    // to 3.
    caret = std::min(target + (IsDigitAt(text, target + 1) ? 1 : 2), Limit(text));
    return true;
}

bool TQXOverwriteTyping::Backspace(WideString& text, int& caret) const {
    if (caret <= 0)
        return false;
    // On "12:34" with caret 3 the ":" is skipped, so "2" becomes "0" and the caret goes to 1.
    const int target = caret - (IsDigitAt(text, caret - 1) ? 1 : 2);
    // A jump past the start only moves the caret to 0 and leaves the text unchanged.
    if (target < 0) {
        caret = 0;
        return false;
    }
    if (target >= static_cast<int>(text.size()))
        return false;
    text[target] = u'0';
    caret = target;
    return true;
}

int TQXOverwriteTyping::CaretRight(const WideString& text, int caret) const {
    // On "12:34", caret 1 sees ":" at index 2 and moves to 3; the result never passes Limit.
    return std::clamp(caret + (IsField(text, caret + 1) ? 1 : 2), 0, Limit(text));
}

int TQXOverwriteTyping::CaretLeft(const WideString& text, int caret) const {
    if (caret <= 0)
        return 0;
    // From caret 3 on "12:34", index 2 is ":" so the caret goes to 1.
    return std::max(caret - (IsField(text, caret - 1) ? 1 : 2), 0);
}

int TQXOverwriteTyping::CaretKey(uint16_t key, const WideString& text, int caret) const {
    if (key == platform::VK_RIGHT)
        return CaretRight(text, caret);
    if (key == platform::VK_LEFT)
        return CaretLeft(text, caret);
    return caret;
}

bool TQXOverwriteTyping::Type(char16_t typed, WideString& text, int& caret) const {
    if (IsDigit(typed))
        return TypeDigit(text, caret, typed);
    if (typed == 8)
        return Backspace(text, caret);
    return false;
}
