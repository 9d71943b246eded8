/*
 * Functions behind the translation editor: a colour ramp from the count of untranslated messages,
 * the placeholder order a translation must keep, the mark that follows from it, the clean-up of
 * typed text and the two-colour banding of section rows.
 */
#include "Common/Qxlib/dialogs/qxtranslationrules.h"

#include "Common/Qxlib/utils/qxlibutils_text.h"

TColor TranslationCounterColor(int missing) {
    if (missing > 60)
        return RGBColor(255, 0, 0);
    // From 31 to 60 the green falls from full to none: 45 missing gives (60 - 45) / 30 * 255,
    // about 127, an orange.
    if (missing > 30)
        return RGBColor(255, static_cast<uint8_t>((60 - missing) * (1.0 / 30.0) * 255.0), 0);
    // Up to 30 the red rises with the count: 0 gives pure green, 15 about half red, and 30 full
    // red and green, a yellow.
    return RGBColor(static_cast<uint8_t>(missing * (1.0 / 30.0) * 255.0), 255, 0);
}

WideString PlaceholderSequence(const WideString& text) {
    WideString sequence;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'%' && (text[i + 1] == u's' || text[i + 1] == u'd'))
            sequence += text[i + 1];
    return sequence;
}

TQXTranslationMark TranslationMark(const WideString& source, const WideString& translation) {
    if (translation.empty())
        return TQXTranslationMark::Red;
    const WideString placeholders = PlaceholderSequence(source);
    if (!placeholders.empty() && PlaceholderSequence(translation) != placeholders)
        return TQXTranslationMark::Red;
    return translation != source ? TQXTranslationMark::Yellow : TQXTranslationMark::None;
}

WideString NormaliseTranslation(const WideString& typed, const WideString& source) {
    WideString text = TrimRightBlanksWide(typed);
    if (text.empty() || source.empty())
        return text;
    struct Ending {
        char16_t mark;
        const char16_t* appended;
    };
    // At most one ending applies, since the source ends with a single character: "Nom :" with
    // "Name" gives "Name :".
    for (const Ending& e : {Ending{u'.', u"."}, Ending{u':', u" :"}, Ending{u'?', u" ?"}})
        if (source.back() == e.mark && text.back() != e.mark)
            text += e.appended;
    return text;
}

TQXList2<bool> SectionGroupFlags(const TQXList2<AnsiString>& sections) {
    TQXList2<bool> flags;
    for (int row = 1; row <= sections.Count(); ++row) {
        // Sections A, A, B, C give false, false, true, false.
        const bool flag = row == 1                                     ? false
                          : sections.Get(row) == sections.Get(row - 1) ? flags.Get(row - 1)
                                                                       : !flags.Get(row - 1);
        flags.Add(flag);
    }
    return flags;
}
