#pragma once
// The message translation editor's rules, apart from its window so that tests
// call them directly: the colour of the translated-count light, the square
// that marks a translation, the endings a typed translation takes from its
// source, and the alternating colours of section groups.

#include "Common/Qxlib/containers/qxlist2.h"
#include "platform/core/color.h"
#include "platform/core/text.h"

// The light of the counter for the number of untranslated messages: green at
// 0, through yellow at 30 to red at 60 and more.
TColor TranslationCounterColor(int missing);

// The placeholders of a text in order: each "%" at a position from the first
// to the one before the last, followed by "s" or "d" ("%d ... %s" gives "ds").
WideString PlaceholderSequence(const WideString& text);

enum class TQXTranslationMark { None, Red, Yellow };
// The square of a translated message: red for an empty translation, or when
// the source holds placeholders and the translation's differ; yellow when the
// translation differs from the source; none when it is the source itself.
TQXTranslationMark TranslationMark(const WideString& source, const WideString& translation);

// The translation a typed text becomes: without its trailing spaces, and,
// when both it and the source are not empty, with the source's ending: "."
// appended when the source ends with "." and the text does not, " :" for ":"
// and " ?" for "?".
WideString NormaliseTranslation(const WideString& typed, const WideString& source);

// Per row, which of the two group colours it takes: the first row false, a
// row of the same section as the row above its flag, a new section the other.
TQXList2<bool> SectionGroupFlags(const TQXList2<AnsiString>& sections);
