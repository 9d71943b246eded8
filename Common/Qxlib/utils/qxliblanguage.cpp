/*
 * Keeps one lookup function pointer; each language text goes through it when it is set, and falls
 * back to the default text when it is not.
 */
#include "Common/Qxlib/utils/qxliblanguage.h"

namespace {

TQXLanguageTextLookup g_lookup = nullptr;

} // namespace

void SetLanguageTextLookup(TQXLanguageTextLookup lookup) { g_lookup = lookup; }

WideString LanguageText(const AnsiString& section, const AnsiString& name,
                        const WideString& defaultText) {
    return g_lookup ? g_lookup(section, name, defaultText) : defaultText;
}
