#pragma once
// The number editor of a grid cell, stored when its value changed. Without
// AutoMove the moving keys only give the focus back to the grid.

#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxgrideditor.h"

class TQXGridNum : public TQXGridEditor<TQXEditNum, TQXGridEditorKind::Num> {
public:
    explicit TQXGridNum(platform::TComponent* owner);

    bool AutoMove = true;
    // Moves the open editor with its row by delta rows.
    void MoveRow(int delta) { MoveEditorRow(delta); }

protected:
    bool ValueChanged() const override { return GetValue() != loaded_; }
    void RememberLoaded() override { loaded_ = GetValue(); }
    bool AutoMoves() const override { return AutoMove; }

private:
    int loaded_ = 0;
};
