#pragma once
// The progress box of a list import, as the importers see it: a caption, a
// bar with a maximum and a position, shown and closed. The importers have no
// screen; the dialog toolkit's progress box stands behind this interface in
// the program (the maker is registered at start-up), a recording double in
// the tests, and a box that shows nothing while no maker is registered.
//
// The importer owns its box for the whole import, so that the box goes away
// however the import ends, an error of the database included.

#include "platform/core/text.h"

#include <functional>
#include <memory>

class TImportProgress {
public:
    virtual ~TImportProgress() = default;
    virtual void SetCaption(const WideString& caption) = 0;
    virtual void Show() = 0;
    virtual void SetMax(int max) = 0;
    // Lets the screen repaint: called only every few lines.
    virtual void SetPosition(int position) = 0;
    virtual void Close() = 0;
};

using TImportProgressMaker = std::function<std::unique_ptr<TImportProgress>()>;

// Registers the maker (an empty one unregisters). Returns the previous one.
TImportProgressMaker SetImportProgressMaker(TImportProgressMaker maker);
// A new box of the registered maker; one that shows nothing while none is
// registered. Never null.
std::unique_ptr<TImportProgress> MakeImportProgress();
