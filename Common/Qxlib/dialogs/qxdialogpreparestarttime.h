#pragma once
// TQXDialogPrepareStartTime: the start type, the first start time and the gap
// with which the start-list editor gives start times to its places: a mass
// start (every place the first time), an interval start (the first time,
// then one gap more per place) or a start type of the event context, which
// computes an offset per competitor. The gap is asked only for an interval
// start.

#include "Common/Qxlib/dialogs/qxdialog.h"

class TQXComboBox;
class TQXEditTime;
class TQXGroupBox;
class TQXLabel;
namespace platform {
class TPanel;
}

class TQXDialogPrepareStartTime : public TQXDialog {
public:
    explicit TQXDialogPrepareStartTime(platform::TComponent* owner);

    // Enables the gap for an interval start only.
    void ComboBoxTypeSelect(platform::TObject* sender);
    // The type code (0 mass start, 1 interval start, n + 1 the event
    // context's type n), the first time and the gap in ms.
    void GetValues(int& type, int& firstTime, int& gapTime) const;

    platform::TPanel* Panel1;
    TQXGroupBox* GroupBox1;
    TQXLabel* LabelType;
    TQXComboBox* ComboBoxType;
    TQXLabel* LabelFirstTime;
    TQXEditTime* EditFirstTime;
    TQXLabel* LabelGapTime;
    TQXEditTime* EditGapTime;
};
