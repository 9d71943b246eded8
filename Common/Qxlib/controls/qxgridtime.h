#pragma once
// The race-time editor of a grid cell, stored when its value (in
// microseconds) changed.

#include "Common/Qxlib/controls/qxedittime.h"
#include "Common/Qxlib/controls/qxgrideditor.h"

#include <cstdint>

class TQXGridTime : public TQXGridEditor<TQXEditTime, TQXGridEditorKind::Time> {
public:
    explicit TQXGridTime(platform::TComponent* owner);

    // Moves the open editor with its row by delta rows.
    void MoveRow(int delta) { MoveEditorRow(delta); }

protected:
    bool ValueChanged() const override { return GetValue64() != loaded_; }
    void RememberLoaded() override { loaded_ = GetValue64(); }

private:
    int64_t loaded_ = 0;
};
