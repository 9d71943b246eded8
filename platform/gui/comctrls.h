#pragma once
// The up-down arrows and the progress bar.

#include "platform/gui/controls.h"

#include <functional>

namespace platform {

enum TUDBtnType { btNext, btPrev };
enum TUDOrientation { udVertical, udHorizontal };
using TUDClickEvent = std::function<void(TObject* sender, TUDBtnType button)>;

// Two arrow buttons that step a position between Min and Max by Increment;
// each click raises OnClick with the button pressed.
class TCustomUpDown : public TCustomControl {
public:
    explicit TCustomUpDown(TComponent* owner);

    int Min() const { return min_; }
    void SetMin(int v) { min_ = v; }
    int Max() const { return max_; }
    void SetMax(int v) { max_ = v; }
    int Position() const { return position_; }
    void SetPosition(int v);
    int Increment() const { return increment_; }
    void SetIncrement(int v) { increment_ = v; }
    bool Wrap() const { return wrap_; }
    void SetWrap(bool on) { wrap_ = on; }
    TUDOrientation Orientation() const { return orientation_; }
    void SetOrientation(TUDOrientation o);

    TUDClickEvent OnClick;
    // A press of one of the buttons, as the mouse gives it.
    virtual void ButtonClick(TUDBtnType button);

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    int min_ = 0, max_ = 100, position_ = 0, increment_ = 1;
    bool wrap_ = false;
    TUDOrientation orientation_ = udVertical;
    int pressed_ = -1;
};

class TUpDown : public TCustomUpDown {
public:
    explicit TUpDown(TComponent* owner) : TCustomUpDown(owner) {}
};

class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* owner);
    int Min() const;
    void SetMin(int v);
    int Max() const;
    void SetMax(int v);
    int Position() const;
    void SetPosition(int v);
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool on) { smooth_ = on; }

private:
    bool smooth_ = false;
};

} // namespace platform
