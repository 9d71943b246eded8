#pragma once
// The start-list editor that the knock-out round managers open on their
// round's start list. The editor is a dialog of the dialog toolkit, which the
// race rules must not link: the program registers it at start-up, tests
// register a scripted one. The editor shows the list in groups of
// `groupSize` places (a duel, a heat), at most `placeLimit` places (0: free
// length), saves empty places, and answers its modal result.

#include <functional>

class TQXDbStartList;
class TQXDbCompetitors;

using THeatStartListEditor = std::function<int(
    TQXDbStartList* startList, TQXDbCompetitors* competitors, int groupSize, int placeLimit)>;

// Registers the editor (an empty one unregisters). Returns the previous one.
THeatStartListEditor SetHeatStartListEditor(THeatStartListEditor editor);

// Opens the registered editor; 0 (no dialog shown) while none is registered.
int EditHeatStartListThrough(TQXDbStartList* startList, TQXDbCompetitors* competitors,
                             int groupSize, int placeLimit);
