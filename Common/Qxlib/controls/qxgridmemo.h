#pragma once
// The multi-line editor of a grid cell; it stores its cell every time it is
// left, changed or not. Page Up and Page Down move it by one row.

#include "Common/Qxlib/controls/qxgrideditor.h"
#include "Common/Qxlib/controls/qxmemo.h"

class TQXGridMemo : public TQXGridEditor<TQXMemo, TQXGridEditorKind::Memo> {
public:
    explicit TQXGridMemo(platform::TComponent* owner);

protected:
    bool ValueChanged() const override { return true; }
    void RememberLoaded() override {}
};
