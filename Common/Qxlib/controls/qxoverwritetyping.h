#pragma once
// Overwrite typing over a fixed-layout text (the date and time edits): digits
// replace the character under the caret, Backspace puts a 0 back, and the caret
// jumps over the characters that are not fields (separators).
//
// The caret is a position counted from 0; every operation keeps it within the
// text and within the edit's maximum length. A position past the end of the
// text (possible after a program shortened it) is never written.

#include "platform/core/text.h"

#include <cstdint>
#include <string_view>

struct TQXOverwriteTyping {
    // What counts as a field character for the caret jumps.
    enum class Fields { Digits, DigitsAndSigns };

    int MaxLength = 0;
    Fields CaretFields = Fields::Digits;
    // A digit typed over a separator replaces it (date edit) rather than going
    // to the next digit (time edit).
    bool DigitOverwritesSeparator = true;

    // The typing of the date edit: digits are the fields, and a digit typed
    // over a separator replaces it.
    static TQXOverwriteTyping ForDate(int maxLength);
    // The typing of the time edit: signs are fields too, and a digit typed
    // over a separator goes to the next digit.
    static TQXOverwriteTyping ForTime(int maxLength);

    // A digit typed at the caret; false when nothing changed.
    bool TypeDigit(WideString& text, int& caret, char16_t digit) const;
    // Backspace: the field character before the caret becomes 0 and the caret
    // goes before it.
    bool Backspace(WideString& text, int& caret) const;
    // The caret one field character to the right or left.
    int CaretRight(const WideString& text, int caret) const;
    int CaretLeft(const WideString& text, int caret) const;
    // A key-down: Right and Left move the caret, any other key leaves it.
    int CaretKey(uint16_t key, const WideString& text, int caret) const;
    // A typed digit or Backspace (8); false for any other character or when
    // the text did not change.
    bool Type(char16_t typed, WideString& text, int& caret) const;

    static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

private:
    bool IsField(const WideString& text, int i) const;
    bool IsDigitAt(const WideString& text, int i) const;
    int Limit(const WideString& text) const;
};
