#pragma once
// The list picker, callable from code that has no GUI: the operator chooses
// one entry of a list of titled, dated entries (the event to open among the
// events folder's files).
//
// The dialog toolkit registers its picker at start-up (RegisterListPicker);
// tests register a scripted double. With nothing registered nothing is
// chosen, so a library call never blocks waiting for a window that does not
// exist.

#include "Common/Qxlib/containers/qxlist2.h"
#include "platform/core/text.h"

class TQXListPicker {
public:
    virtual ~TQXListPicker() = default;
    // The 1-based number of the entry chosen, 0 for none. dates holds one day
    // number per title (0 for none); preselected is the entry to start on.
    virtual int Pick(const WideString& title, const TQXList2<WideString>& titles,
                     const TQXList2<int>& dates, int preselected) = 0;
};

// Registers the picker (not owned; null unregisters). Returns the previous one.
TQXListPicker* SetListPicker(TQXListPicker* picker);
TQXListPicker* GetListPicker();

// The registered picker's choice; 0 without a picker, and for an answer that
// names no entry of the list.
int PickFromList(const WideString& title, const TQXList2<WideString>& titles,
                 const TQXList2<int>& dates, int preselected);
