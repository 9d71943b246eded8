#pragma once
// The time-record editor of a heat's time-info table: the status, the time
// (with the calculator beside it), the penalty as a number or as a time, the
// reason, nine intermediate times and nine speeds of one competitor, each
// control bound to its field (the base dialog does the rest). The data
// values 22 to 29 have no control.
//
// The table makes it through CreateEditDialog, whose maker
// RegisterTimeInfosEditor installs at start-up; the restricted editor leaves
// only the fields that the table keeps editable (the penalty and the
// reason), and the calculator disabled.

#include "Common/Qxlib/dialogs/qxdialogcustomtimeinfosmodify.h"

#include <array>

class TQXDbTimeInfos;
class TQXSpeedButton;

class TQXDialogTimeInfosModify : public TQXDialogCustomTimeInfosModify {
public:
    static constexpr int kInterCount = 9;
    static constexpr int kSpeedCount = 9;

    // penaltyAsNumber: the penalty is edited as a number (thousandths)
    // rather than as a race time.
    TQXDialogTimeInfosModify(platform::TComponent* owner, TQXDbCompetitors* competitors,
                             TQXDbTimeInfos* timeInfos, bool penaltyAsNumber);

    void LockTimeFields() override;
    // Opens the calculator; Ok with a run time puts it into the time field
    // (stored with the record on the next save).
    void BtnComputeTimeClick();

    TQXGroupBox* GBInfos;
    TQXLabel* LabelTime;
    TQXEditTime* EditTime;
    TQXSpeedButton* BtnComputeTime;
    TQXLabel* LabelPenalty;
    TQXEditTime* EditPenaltyTime;
    TQXEditNum* EditPenalty;
    TQXLabel* LabelStatus;
    TQXComboBox* EditStatus;
    TQXLabel* LabelReason;
    TQXEditAlpha* EditReason;
    std::array<TQXLabel*, kInterCount> LabelInters;
    std::array<TQXEditTime*, kInterCount> EditInters;
    std::array<TQXLabel*, kSpeedCount> LabelSpeeds;
    std::array<TQXEditNum*, kSpeedCount> EditSpeeds;
};

// Makes TQXDbTimeInfos::CreateEditDialog answer this editor; the program
// calls it once at start-up.
void RegisterTimeInfosEditor();
