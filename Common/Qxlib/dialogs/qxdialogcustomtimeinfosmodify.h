#pragma once
// The base of the time-record editors: the operator edits the time-info
// record of one competitor at a time, picked by bib (typed, with the arrows,
// or with Page Up and Page Down), and a changed record is saved when the
// operator moves to another bib or closes with "Fermer".
//
// The dialog knows no field itself. Every control on the form, or inside a
// group box at any depth (not inside a panel), whose DBIndex reads as a
// field number is bound to that field of the table, and the table's own
// field rules (caption, offered, editable when restricted, length, bounds,
// decimals, value list, time pattern) set it up. Labels take captions;
// free-text, number, time and list controls show and edit values.
//
// A record is compared and saved field by field against the values it
// showed when it was loaded: only the fields the operator changed are
// written, so that a time the timing program stored meanwhile in another
// field survives, and a time shown at a coarser precision than stored is not
// cut by a save of other fields. The flow (qxtimeinfosrules.h) keeps a
// record that could not be read from being compared or saved, and keeps the
// bib and the edits after a save that failed.
//
// Calling order: construct; LockTimeFields for the restricted editor;
// SelectBib; Prepare; show modally (ShowDialogModal) and destroy.

#include "Common/Qxlib/db/qxlibdbcustomtimeinfos.h"
#include "Common/Qxlib/dialogs/qxdialog.h"
#include "Common/Qxlib/dialogs/qxtimeinfosrules.h"

#include <functional>
#include <map>

class TQXButton;
class TQXComboBox;
class TQXDbCompetitors;
class TQXEditAlpha;
class TQXEditNum;
class TQXEditTime;
class TQXGroupBox;
class TQXLabel;
class TQXLabelInfo;
class TQXUpDown;
namespace platform {
class TPanel;
}

class TQXDialogCustomTimeInfosModify : public TQXDialog,
                                       public TQXTimeInfosEditor,
                                       private TQXTimeRecordForm {
public:
    // Neither table is owned; both outlive the dialog.
    TQXDialogCustomTimeInfosModify(platform::TComponent* owner, TQXDbCompetitors* competitors,
                                   TQXDbCustomTimeInfos* timeInfos);
    ~TQXDialogCustomTimeInfosModify() override;

    // Shows the current bib's stored record (up to three reads while the
    // file is busy); false when it could not be read, the controls then
    // empty. The competitor line follows either way.
    virtual bool LoadValues();
    // Stores the fields the operator changed; false when the write failed
    // (the error shown, nothing of the record written).
    virtual bool SaveValues();
    // Whether an enabled bound control differs from the value it was loaded
    // with, or IsExtraModified; a failed test counts as a change.
    virtual bool IsModified();
    // Hooks of derived editors; nothing in the base.
    virtual void AfterSave() {}
    virtual void AfterLoad() {}
    virtual void BeforeSaveCommit() {}
    virtual bool IsExtraModified() { return false; }

    // Leaves editable only the fields that the table accepts in restricted
    // mode. Before Prepare, whose set-up keeps disabled controls disabled.
    void LockTimeFields() override;
    // The bib list becomes a copy of the list; the current bib the bib edit's.
    virtual void SetBibList(const TQXList2<int>& bibs);
    // Adds the bibs not yet listed and sorts; the current bib becomes the
    // bib edit's.
    virtual void AddBibs(const TQXList2<int>& bibs);
    // Puts the bib into the bib edit (a switch once prepared); 0 changes
    // nothing.
    void SelectBib(int bib) override;
    // Sets the bound controls up, loads the current bib, turns switching on.
    void Prepare() override;
    // Asks the question and, on yes, shows the bib's stored record again;
    // only for the bib in the bib edit, one call at a time.
    virtual void ConfirmExternalChange(int bib, const WideString& question);

    void DoShortCut(uint16_t key, bool& handled) override;

    // The handlers, public so that tests can run them as the operator does.
    void EditNumChange();
    void UDNumUp();
    void UDNumDown();
    void BtnCloseClick();
    void BtnCancelClick();
    // The close of the form: false keeps it open (a save that failed).
    bool FormClose();

    int CurrentBib() const { return flow_.CurrentBib(); }
    bool IsReady() const { return flow_.Ready(); }
    const TQXList2<int>& BibList() const { return flow_.Bibs().List(); }
    TQXDbCustomTimeInfos* TimeInfos() const { return timeInfos_; }
    TQXDbCompetitors* Competitors() const { return competitors_; }

    TQXGroupBox* GroupBox1;
    TQXLabelInfo* LabelInfo;
    platform::TPanel* PanelNum;
    TQXLabel* LabelNum;
    TQXEditNum* EditNum;
    TQXUpDown* UDNum;
    TQXButton* BtnCancel;
    TQXButton* BtnClose;

protected:
    // The modes applied to the bound controls in one walk of the form: set
    // up from the field rules, restrict, show the stored record, show an
    // empty one, keep the shown values as the loaded ones, collect the
    // changed values, compare.
    enum class TMode { SetUp, Restrict, Load, Clear, Keep, Collect, Compare };
    // Applies a mode to every bound control; the collected values go to the
    // map (field -> text), and the answer says whether a compare found a
    // change.
    bool ApplyToControls(TMode mode, std::map<int, WideString>* collected = nullptr);

private:
    bool LoadRecord() override { return LoadValues(); }
    bool RecordModified() override { return IsModified(); }
    bool SaveRecord() override { return SaveValues(); }
    void RecordSaved() override { AfterSave(); }
    void ShowBib(int bib) override;

    // Reads the table again when another program changed it; throws
    // TQXDbException when the file cannot be read.
    void RefreshTable();
    void ShowCompetitor();
    void StepTo(std::optional<int> bib);

    TQXDbCompetitors* competitors_;
    TQXDbCustomTimeInfos* timeInfos_;
    TQXTimeRecordFlow flow_;
    // The value each bound control showed when its record was loaded (or
    // last saved), as the collect mode would write it.
    std::map<const platform::TControl*, WideString> shownValues_;
};
