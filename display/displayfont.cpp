/*
 * Converts a font between its stored record and the drawing layer's font, both ways. The name
 * passes between wide and ANSI text, size and colour copy straight across, and each of the four
 * style flags maps to its own bit of the style set.
 */
#include "display/displayfont.h"

void ApplyStoredFont(platform::TFont& font, const TQXFont& stored) {
    font.SetName(platform::WideToAnsi(stored.Name));
    font.SetSize(stored.Size);
    font.SetColor(stored.Color);
    platform::TFontStyles style = 0;
    if (stored.Bold)
        style |= platform::fsBold;
    if (stored.Italic)
        style |= platform::fsItalic;
    if (stored.StrikeOut)
        style |= platform::fsStrikeOut;
    if (stored.Underline)
        style |= platform::fsUnderline;
    font.SetStyle(style);
}

TQXFont StoredFont(const platform::TFont& font) {
    TQXFont stored;
    stored.Name = platform::AnsiToWide(font.Name());
    stored.Size = font.Size();
    stored.Color = font.Color();
    stored.Bold = (font.Style() & platform::fsBold) != 0;
    stored.Italic = (font.Style() & platform::fsItalic) != 0;
    stored.StrikeOut = (font.Style() & platform::fsStrikeOut) != 0;
    stored.Underline = (font.Style() & platform::fsUnderline) != 0;
    return stored;
}
