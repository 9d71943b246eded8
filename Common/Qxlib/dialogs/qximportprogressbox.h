#pragma once
// The progress box of the list importers on screen: the toolkit's progress
// box behind the importers' small interface (import/importprogress.h), which
// has no Qt. Start-up registers the maker:
//     SetImportProgressMaker(&MakeImportProgressBox);
// The box disables the window the import was started from while it is shown
// and shows the count beside the percentage.

#include "import/importprogress.h"

#include <memory>

std::unique_ptr<TImportProgress> MakeImportProgressBox();
