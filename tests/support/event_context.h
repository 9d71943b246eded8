#pragma once
// Tests reach an open event without the event folder and its choice: the
// context is bound to two event files of the test's own folder, as opening an
// event binds it to the files of the events folder.

#include "event/parameters.h"

class TParametersTestAccess {
public:
    // Makes `number` the open event of the context on the two files (created
    // when missing); false when a file cannot be opened.
    static bool AttachEventFiles(TParameters& context, int number, const WideString& mainFile,
                                 const WideString& secondFile) {
        return context.AttachEventFiles(number, mainFile, secondFile);
    }
};
