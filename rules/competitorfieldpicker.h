#pragma once
// Asking the operator for one field of a record table, from the race rules,
// which show no window themselves: which competitor field identifies a
// competitor both in a knock-out event and in its qualifying event.
//
// The program registers the dialog toolkit's field picker at start-up
// (SetCompetitorFieldPicker with a call of PickCompetitorField); tests
// register a scripted one. With nothing registered no field is chosen, so a
// call never waits for a window that does not exist.
//
// Qt-free.

#include "platform/core/text.h"

#include <functional>

class TQXDbCompetitors;

// The field chosen among the table's fields; 0 when the operator chose none
// or did not accept. includeNumberField and includeJoinedName list the
// number field and the joined name; markRecommended marks the identifying
// fields; initialField is preselected.
using TCompetitorFieldPicker =
    std::function<int(TQXDbCompetitors* table, int initialField, bool includeNumberField,
                      bool includeJoinedName, bool markRecommended, const WideString& caption)>;

// Registers the picker (an empty one unregisters). Returns the previous one.
TCompetitorFieldPicker SetCompetitorFieldPicker(TCompetitorFieldPicker picker);

// The registered picker's answer; 0 without a picker.
int AskCompetitorField(TQXDbCompetitors* table, int initialField, bool includeNumberField,
                       bool includeJoinedName, bool markRecommended, const WideString& caption);
