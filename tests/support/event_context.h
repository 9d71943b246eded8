#pragma once
// Tests reach an open event of their own folder without the operator's
// choice: the context's events folder becomes the folder of the two files
// and the event is opened there as the display opens one, by number.

#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "event/parameters.h"

class TParametersTestAccess {
public:
    // Makes `number` the open event of the context on the two files; a
    // missing main file is made empty first (an event that the timing program
    // made without a stamp). False when the event cannot be opened.
    static bool AttachEventFiles(TParameters& context, int number, const WideString& mainFile,
                                 const WideString& secondFile) {
        const WideString folder = FilePathOf(mainFile);
        if (folder != FilePathOf(secondFile) ||
            FileNameOf(mainFile, true) != context.GetEventFileName(number, 1) ||
            FileNameOf(secondFile, true) != context.GetEventFileName(number, 2))
            return false;
        context.GetSettings()->WriteWideString("EVENT_DIRECTORY", folder);
        if (!FileExistsWide(mainFile)) {
            TQXDb made(TQXDb::KindSqlite);
            if (!made.Open(mainFile, u"", u"", true))
                return false;
        }
        return context.OpenEvent(false, number, true);
    }
};
