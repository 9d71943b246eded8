#pragma once
// Upper and lower case, one character at a time (simple case mapping), so that
// lengths never change. A narrow character whose mapping has no Windows-1252
// byte keeps its own byte.

#include "platform/core/text.h"

namespace platform {

char16_t UpperUnit(char16_t unit);
char16_t LowerUnit(char16_t unit);
WideString UpperWide(std::u16string_view text);
WideString LowerWide(std::u16string_view text);
AnsiString UpperAnsi(std::string_view text);
AnsiString LowerAnsi(std::string_view text);
unsigned char UpperAnsiChar(unsigned char c);
unsigned char LowerAnsiChar(unsigned char c);

} // namespace platform
