#pragma once
// A thin bar that resizes the control beside it (FirstControl) while the mouse
// drags it, within the minimum sizes of that control and of the control on the
// other side (SecondControl). Both are followed so that a deleted control is
// seen as gone.

#include "platform/gui/extctrls.h"

// The new width (or height) of the first control after a drag of d pixels
// toward the second one: the drag stops where the second control would become
// smaller than its minimum, and the first never becomes smaller than its own.
// A minimum of 0 or less sets no limit.
int SplitterResizedSize(int firstSize, int d, bool hasSecond, int secondSize, int firstMin,
                        int secondMin);

class TQXSplitter : public platform::TCustomPanel {
public:
    explicit TQXSplitter(platform::TComponent* owner);

    platform::TControl* FirstControl() const { return first_.Get(); }
    void SetFirstControl(platform::TControl* control) { first_ = control; }
    platform::TControl* SecondControl() const { return second_.Get(); }
    void SetSecondControl(platform::TControl* control) { second_ = control; }

    int FirstControlMinSize = 0;
    int SecondControlMinSize = 0;
    // Moving right or down makes FirstControl smaller.
    bool InvertResize = false;

protected:
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x,
                   int y) override;
    void MouseMove(platform::TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;

private:
    bool Horizontal() const;
    platform::TComponentRef<platform::TControl> first_;
    platform::TComponentRef<platform::TControl> second_;
    bool moving_ = false;
    bool dragging_ = false;
    int origin_ = 0;
};
