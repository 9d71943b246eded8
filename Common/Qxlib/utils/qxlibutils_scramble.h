#pragma once
// The keyed scrambler of stored texts and files: each character (or byte) has
// a key character added to it, chosen by the process-wide pseudo-random
// generator after reseeding it, so that the reader draws the same choices as
// the writer and subtracts them again. The result has the length (or size) of
// the input. This hides data from a casual look; it is no encryption.
//
// The record tables' scrambled fields and the display model files use the
// library's key text (ScrambleKeyText). Every call reseeds the generator and
// leaves it advanced: a caller that wants unrelated random values afterwards
// seeds it again.

#include "platform/core/text.h"

#include <functional>

// The key text of the record tables and the display model files: a setting of
// the program, with a built-in default. Setting an empty text restores the
// default (a key must not be empty).
const WideString& ScrambleKeyText();
void SetScrambleKeyText(const WideString& key);

// Texts: one key position drawn per code unit; units add and subtract modulo
// 65536 (the narrow form bytes modulo 256). A scrambled text may hold any
// unit, 0 and lone surrogates included. With an empty key the text comes back
// unchanged.
WideString ScrambleText(const WideString& text, const WideString& key);
WideString UnscrambleText(const WideString& text, const WideString& key);
AnsiString UnscrambleTextAnsi(const AnsiString& text, const AnsiString& key);

// Progress of a file operation in percent (0 to 100), called after each block.
using TQXScrambleProgress = std::function<void(int percent)>;

// Files: the target is written completely to a temporary file beside it and
// renamed over it, so a failure leaves any old target as it was. False, and
// nothing touched, when source and target are the same file (by identity, not
// by path text), the key is empty, the source cannot be read or the target
// cannot be written.
bool ScrambleFile(const WideString& source, const WideString& target, const WideString& key,
                  const TQXScrambleProgress& progress = {});
bool UnscrambleFile(const WideString& source, const WideString& target, const WideString& key,
                    const TQXScrambleProgress& progress = {});
