#pragma once
// Setting up an event from one race of the French federation's race
// calendar (the imported calendar list): the race's title, date, place,
// organisers and technical delegate go to the event's header keys; the
// federation's discipline codes give the level, discipline type, discipline,
// heat and run counts and the knock-out settings; the race's codices and
// their categories and sexes are recorded; the category grid is chosen by
// its first word; the course data come from the federation's course list.
// Every value is written to the open event's parameters table.
//
// The French federation's mode (TModeFFS::ApplyCalendarRace) runs it on the
// displayed event with its own grid table; the other modes do nothing.
//
// A race is the calendar list's record: field number to text. A field that
// the race lacks reads as an empty text and is added, empty, to the record.
//
// The codex keys are numbered from 2: the first codex of the race is written
// as codex 2, and the counts end one above the number of codices. The
// suite's other programs read the keys so numbered; it is kept as it is.
//
// Qt-free.

#include "event/parameters.h"
#include "platform/core/text.h"

#include <map>

// The race record of the calendar list: field number to text.
using TCalendarRace = std::map<int, WideString>;

// Writes the race into the event open in `context`; `fillGrids` offers the
// category grids of a level, discipline type and discipline (the
// federation's grid table).
void ApplyFfsCalendarRace(TParameters& context, TCalendarRace& race,
                          const TCategoryGridFiller& fillGrids);
