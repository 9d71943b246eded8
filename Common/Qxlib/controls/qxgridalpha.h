#pragma once
// The text editor of a grid cell. A cell is stored when its text changed in
// any character, also outside the ANSI code page.

#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxgrideditor.h"

class TQXGridAlpha : public TQXGridEditor<TQXEditAlpha, TQXGridEditorKind::Alpha> {
public:
    explicit TQXGridAlpha(platform::TComponent* owner);

protected:
    bool ValueChanged() const override { return Text() != loaded_; }
    void RememberLoaded() override { loaded_ = Text(); }

private:
    WideString loaded_;
};
