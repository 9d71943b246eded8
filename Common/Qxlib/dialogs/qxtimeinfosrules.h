#pragma once
// The rules of the time-record editor, apart from its window so that tests
// can run them without a screen: the bibs it steps through, the field that a
// control's DBIndex binds, the flow of one record at a time, and the
// calculator's run time.
//
// The flow decides which record the controls show, when the shown record is
// compared and saved, and when the editor may close. Two promises keep the
// operator's data whole:
// - a record whose load failed is never compared or saved: the form shows an
//   empty record then, and nothing typed over it is taken for that bib's
//   values (or written onto it);
// - a save that fails keeps the bib and the edits: the bib edit goes back to
//   the bib, and a close waits, so that the operator can try again or cancel.

#include "Common/Qxlib/containers/qxlist2.h"
#include "platform/core/text.h"

#include <optional>

// The bibs that have a record, in ascending order (unless the owner gave a
// list in an order of its own).
class TQXTimeRecordBibs {
public:
    // A copy of the list, in the list's own order.
    void Assign(const TQXList2<int>& bibs);
    // Appends each bib not yet in the list, then sorts.
    void AddBibs(const TQXList2<int>& bibs);
    // Adds the bib when it is missing, then sorts.
    void Include(int bib);
    bool Contains(int bib) const { return bibs_.IndexOf(bib, 1) != 0; }
    // The first bib of the list; none when it is empty.
    std::optional<int> First() const;
    // The smallest bib of the list greater than the value; none when there
    // is none.
    std::optional<int> Next(int value) const;
    // The largest bib of the list smaller than the value; none when there is
    // none.
    std::optional<int> Previous(int value) const;
    const TQXList2<int>& List() const { return bibs_; }

private:
    TQXList2<int> bibs_;
};

// The field number that a control's DBIndex binds: the text read as a
// decimal integer; 0 (not bound) when it is none.
int BoundTimeInfoField(const AnsiString& dbIndex);

// What the flow asks of the editor's form. Each operation acts on the flow's
// current bib.
class TQXTimeRecordForm {
public:
    virtual ~TQXTimeRecordForm() = default;
    // Shows the stored record; false when it could not be read (the error
    // shown, an empty record shown in its place).
    virtual bool LoadRecord() = 0;
    // Whether the shown record differs from the stored one; a test that
    // fails counts as a difference.
    virtual bool RecordModified() = 0;
    // Stores the shown record; false when nothing could be written (the
    // error shown).
    virtual bool SaveRecord() = 0;
    // Runs after a save made on a bib switch or a close.
    virtual void RecordSaved() = 0;
    // Puts the bib back into the bib edit; the flow is not ready meanwhile,
    // so no switch follows.
    virtual void ShowBib(int bib) = 0;
};

class TQXTimeRecordFlow {
public:
    // Modal results that close without saving: the window's close box and
    // "Annuler".
    static constexpr int kResultCloseBox = 2;
    static constexpr int kResultCancel = 3;

    explicit TQXTimeRecordFlow(TQXTimeRecordForm& form) : form_(form) {}

    TQXTimeRecordBibs& Bibs() { return bibs_; }
    const TQXTimeRecordBibs& Bibs() const { return bibs_; }

    int CurrentBib() const { return current_; }
    // Makes the bib current without a load (before the editor is ready).
    void SetCurrentBib(int bib) { current_ = bib; }
    // The highest bib that is ever compared or saved (the lowest is 1).
    void SetMaxBib(int maxBib) { maxBib_ = maxBib; }
    // Bib switching is on.
    bool Ready() const { return ready_; }
    // The controls show the stored record of the current bib, a bib in
    // 1..max: only then is the record compared and saved.
    bool HoldsRecord() const { return loaded_ && current_ >= 1 && current_ <= maxBib_; }

    // Loads the current bib's record and turns bib switching on.
    void Prepare();
    // The bib edit now holds the bib: a changed record is saved, then the
    // new bib's record loaded. Nothing while switching is off. When the
    // save fails the current bib and the controls stay as they are.
    void SwitchTo(int bib);
    // Shows the stored record again, dropping the edits.
    void Reload();
    // Whether the editor may close with the modal result: a changed record
    // is saved first, except for the close box and "Annuler"; false when
    // that save failed.
    bool MayClose(int modalResult);
    // A host learned that the bib's record changed elsewhere: when the bib
    // is the one in the bib edit and the operator agrees, the record is
    // shown again. Calls that arrive while one is being handled, for bib 0
    // or for another bib are ignored.
    void ConfirmExternalChange(int bib, int shownBib, const WideString& question);

private:
    TQXTimeRecordForm& form_;
    TQXTimeRecordBibs bibs_;
    int current_ = 0;
    int maxBib_ = 0;
    bool ready_ = false;
    bool loaded_ = false;
    bool busy_ = false;
};

// The run time of the calculator: finish minus start, in milliseconds; none
// when either time is 0, the finish comes before the start or the
// difference does not fit.
std::optional<int> CalculatorRunTime(int startMs, int finishMs);
