#pragma once
// The language texts as the utilities reach them. The texts live in the
// database layer, which the utilities sit below: the language texts register
// their lookup here when they are first made. Until then every lookup
// answers its default (the built-in French text).

#include "platform/core/text.h"

using TQXLanguageTextLookup = WideString (*)(const AnsiString& section, const AnsiString& name,
                                             const WideString& defaultText);

// Registers the lookup; null unregisters.
void SetLanguageTextLookup(TQXLanguageTextLookup lookup);
WideString LanguageText(const AnsiString& section, const AnsiString& name,
                        const WideString& defaultText);
