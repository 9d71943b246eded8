// Why the display shows no event, said in the log: the display runs
// unattended before the public, so a missing events folder or a file that is
// no database raises no box over the race, and an empty screen still has its
// reason written down. Each cause is written once, when it first appears or
// changes, never again at every poll that meets it.

#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "event/parameters.h"
#include "mediator/mediator.h"
#include "platform/core/files.h"

#include <sqlite3.h>

namespace {

constexpr const char16_t* kNothingShown = u": no event is shown.";

// What keeps a database file from serving, as the end of a sentence about
// it; empty when it reads, or is only held for a moment by the timing
// program (a lock is no fault, and the probe does not wait for it).
WideString DatabaseFileProblem(const WideString& file) {
    if (!platform::FileExists(file))
        return u" does not exist";
    TQXDb probe(TQXDb::KindSqlite);
    if (!probe.Open(file, WideString(), WideString(), false))
        return u" cannot be opened";
    const TQXDbWaitBudget noWait(0);
    try {
        probe.QueryValue("SELECT count(*) FROM sqlite_master");
    } catch (const TQXDbException& e) {
        if (e.ResultCode() == SQLITE_NOTADB)
            return u" is not a database";
        if (!e.IsBusyOrLocked())
            return u" cannot be read (" + e.Message() + u")";
    }
    return WideString();
}

} // namespace

void TMediator::NoteEventFolderProblem() {
    WideString problem;
    if (eventDirectory_.empty()) {
        // No folder set: nothing was asked to be shown.
    } else if (!platform::DirectoryExists(eventDirectory_)) {
        problem = u"The events folder " + eventDirectory_ + u" does not exist" + kNothingShown;
    } else {
        const WideString online = eventDirectory_ + u"Online.qxdb";
        const WideString fault = DatabaseFileProblem(online);
        if (!fault.empty())
            problem = u"The file " + online + fault + kNothingShown;
    }
    NoteEventSourceProblem(problem);
}

void TMediator::NoteEventFileProblem(int event) {
    TParameters& context = *GetParameters();
    const WideString folder = context.GetEventDirectory();
    const WideString main = context.GetEventFileName(event, 1);
    if (main.empty()) {
        NoteEventSourceProblem(u"The file " + eventDirectory_ + u"Online.qxdb names the event " +
                               DecimalWide(event) + u", which has no event file" + kNothingShown);
        return;
    }
    WideString problem;
    const WideString fault = DatabaseFileProblem(folder + main);
    if (!fault.empty()) {
        problem = u"The event file " + folder + main + fault + kNothingShown;
    } else {
        // The second file may be missing (the opening makes it), but not be
        // something else.
        const WideString second = folder + context.GetEventFileName(event, 2);
        const WideString secondFault =
            platform::FileExists(second) ? DatabaseFileProblem(second) : WideString();
        problem = secondFault.empty()
                      ? u"The event file " + folder + main + u" cannot be opened" + kNothingShown
                      : u"The event file " + second + secondFault + kNothingShown;
    }
    NoteEventSourceProblem(problem);
}

void TMediator::NoteEventSourceProblem(const WideString& problem) {
    if (problem == eventSourceProblem_)
        return;
    eventSourceProblem_ = problem;
    if (!problem.empty())
        LogLine(problem);
}
