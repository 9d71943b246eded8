#pragma once
// The competitor fields as each federation list fills and names them.
//
// Every list of the lists database (points, member and course lists, the race
// calendar) is stored in the layout of the competitor table, 37 numbered
// fields and the joined name 38, but fills only some of them, and what a
// field holds depends on the list: field 21 is the downhill points of the FIS
// alpine list, the halfpipe points of the USSA snowboard list, the start of
// a course in a course list. The competitor table of an event asks these two
// rules with the event's own list number; the imported-list table with the
// number of the list it holds.
//
// Field 26 is the handicap in a handicap race of level 0 whose FIS category
// code holds "DAR"; otherwise it is a miscellaneous points field that only a
// few lists fill. The race is the one the given event context holds open (a
// table asks with its own context, so that a second event's table follows
// its own event), the displayed event's when no context is given.

#include "platform/core/text.h"

class TParameters;

// Whether the list carries the field. List 0 and unknown lists carry none.
bool IsFieldUsedByList(int listNumber, int field, TParameters* context = nullptr);

// The built-in caption of the field as the list names it, in the current
// language with the French text as default; the generic caption for a field
// that the list does not name, the empty text outside 1 to 38.
WideString GetInfoFieldCaption(int listNumber, int field, TParameters* context = nullptr);
