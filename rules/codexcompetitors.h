#pragma once
// The competitors of the codex that a knock-out event ranks: those passing
// every filter of the codex filter list while the codex settings are
// active, else every competitor of the table. The knock-out ranking and the
// qualifying ranking both rank these and no others.
//
// Qt-free.

#include "Common/Qxlib/containers/qxlist2.h"

class TParameters;
class TQXDbCompetitors;

// Fills keys (emptied first) with the record keys (C_IDX) of the codex
// competitors of `competitors`, whose event is `context`'s.
void SelectCodexCompetitors(TParameters& context, TQXDbCompetitors& competitors,
                            TQXList2<int>& keys);
