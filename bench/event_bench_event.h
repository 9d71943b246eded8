#pragma once
// The event of an event-model benchmark: a context in a working folder of
// its own, bound to event 1 on two files of that folder. The singleton that
// the field rules ask is freed with it.

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "event/parameters.h"
#include "tests/support/event_context.h"
#include "tests/support/temp_folder.h"

#include <memory>
#include <unistd.h>

struct BenchEvent {
    BenchEvent() : saved(platform::CurrentDirectoryPath()) {
        if (::chdir(platform::Utf16ToUtf8(folder.Path()).c_str()) != 0)
            return;
        ResetCurrentDirectoryCache();
        context = std::make_unique<TParameters>();
    }
    ~BenchEvent() {
        context.reset();
        FreeParameters();
        if (::chdir(platform::Utf16ToUtf8(saved).c_str()) == 0)
            ResetCurrentDirectoryCache();
    }
    bool Open() {
        return TParametersTestAccess::AttachEventFiles(*context, 1, folder / u"Event001.qxdb",
                                                       folder / u"Event001Ex.qxdb");
    }

    TestFolder folder;
    WideString saved;
    std::unique_ptr<TParameters> context;
};
