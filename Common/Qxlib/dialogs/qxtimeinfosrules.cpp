/*
 * Keeps the bibs that have a time record, sorted after each addition and searched by full scan for
 * the nearest bib above or below a value. Drives the time-record form's save-and-load cycle when
 * the shown bib changes, when the dialog closes, or when a record changes elsewhere. SwitchTo does
 * nothing until Prepare has loaded the first record. ready_ and busy_ are cleared while a switch
 * or confirmed reload runs, so a call arriving meanwhile returns at once.
 */
#include "Common/Qxlib/dialogs/qxtimeinfosrules.h"

#include "Common/Qxlib/containers/qxguards.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"

#include <climits>
#include <cstdint>

void TQXTimeRecordBibs::Assign(const TQXList2<int>& bibs) { bibs_.Assign(bibs); }

void TQXTimeRecordBibs::AddBibs(const TQXList2<int>& bibs) {
    for (int i = 1; i <= bibs.Count(); ++i)
        if (!Contains(bibs.Get(i)))
            bibs_.Add(bibs.Get(i));
    // Sorted once, after all the new bibs are in.
    bibs_.Sort();
}

void TQXTimeRecordBibs::Include(int bib) {
    if (Contains(bib))
        return;
    bibs_.Add(bib);
    bibs_.Sort();
}

std::optional<int> TQXTimeRecordBibs::First() const {
    if (bibs_.Count() == 0)
        return std::nullopt;
    return bibs_.Get(1);
}

// The list may be in the owner's order: every bib is looked at.
std::optional<int> TQXTimeRecordBibs::Next(int value) const {
    std::optional<int> next;
    for (int i = 1; i <= bibs_.Count(); ++i) {
        const int bib = bibs_.Get(i);
        // Bibs 12, 3, 7: Next(5) gives 7, and Next(12) gives nothing.
        if (bib > value && (!next || bib < *next))
            next = bib;
    }
    return next;
}

std::optional<int> TQXTimeRecordBibs::Previous(int value) const {
    std::optional<int> previous;
    for (int i = 1; i <= bibs_.Count(); ++i) {
        const int bib = bibs_.Get(i);
        if (bib < value && (!previous || bib > *previous))
            previous = bib;
    }
    return previous;
}

// An index that is no number gives 0.
int BoundTimeInfoField(const AnsiString& dbIndex) { return StrToIntDef(dbIndex, 0); }

void TQXTimeRecordFlow::Prepare() {
    // Only after this does SwitchTo take effect.
    loaded_ = form_.LoadRecord();
    ready_ = true;
}

void TQXTimeRecordFlow::SwitchTo(int bib) {
    if (!ready_)
        return;
    ready_ = false;
    TQXBoolGuard readyAgain(ready_);
    // The save happens before current_ changes, so the edits are written to the bib they were made
    // on.
    if (form_.RecordModified()) {
        if (!form_.SaveRecord()) {
            // The edits stay on their own bib, to be saved again or dropped.
            form_.ShowBib(current_);
            return;
        }
        bibs_.Include(current_);
        form_.RecordSaved();
    }
    current_ = bib;
    loaded_ = form_.LoadRecord();
}

void TQXTimeRecordFlow::Reload() { loaded_ = form_.LoadRecord(); }

bool TQXTimeRecordFlow::MayClose(int modalResult) {
    // Closing by the box or by cancel drops unsaved edits without asking.
    if (modalResult == kResultCloseBox || modalResult == kResultCancel)
        return true;
    if (!form_.RecordModified())
        return true;
    // A failed save keeps the dialog open.
    if (!form_.SaveRecord())
        return false;
    form_.RecordSaved();
    return true;
}

void TQXTimeRecordFlow::ConfirmExternalChange(int bib, int shownBib, const WideString& question) {
    // Only a change to the bib on screen (not 0) is asked about. busy_ blocks a second question
    // while one is open.
    if (busy_ || bib == 0 || bib != shownBib)
        return;
    busy_ = true;
    TQXBoolGuard notBusy(busy_);
    // A declined question, or a switch already running, leaves the form as it is.
    if (!MsgQuestionWarning(question) || !ready_)
        return;
    ready_ = false;
    TQXBoolGuard readyAgain(ready_);
    loaded_ = form_.LoadRecord();
}

std::optional<int> CalculatorRunTime(int startMs, int finishMs) {
    // A time of 0 means none. A finish before the start gives no run time.
    if (startMs == 0 || finishMs == 0 || finishMs < startMs)
        return std::nullopt;
    const int64_t time = int64_t{finishMs} - startMs;
    // The difference is taken in 64 bits so it cannot overflow. Start -2,000,000,000 and finish
    // 2,000,000,000 give 4,000,000,000, which is above INT_MAX, so there is no run time.
    if (time > INT_MAX)
        return std::nullopt;
    return static_cast<int>(time);
}
