#pragma once
// The time calculator of the time-record editor: the operator types a start
// and a finish time of day and reads the run time, finish minus start; Ok
// hands it to the editor's time field.

#include "Common/Qxlib/dialogs/qxdialog.h"

class TQXEditTime;
class TQXLabel;
class TQXLabelInfo;

class TQXDialogCalculator : public TQXDialog {
public:
    explicit TQXDialogCalculator(platform::TComponent* owner);

    // Finish minus start in milliseconds; 0 when either is 0 or the finish
    // comes before the start.
    int GetTime() const;
    // Shows the run time, leading zero units blank; nothing for 0.
    void ComputeTime();

    TQXLabel* LabelStartTime;
    TQXEditTime* EditStartTime;
    TQXLabel* LabelFinishTime;
    TQXEditTime* EditFinishTime;
    TQXLabel* LabelTime;
    TQXLabelInfo* LabelInfoTime;
};
