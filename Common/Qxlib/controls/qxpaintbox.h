#pragma once
// A surface whose whole content OnPaint paints (no background of its own);
// it may hold child controls.

#include "platform/gui/controls.h"

class TQXPaintBox : public platform::TCustomControl {
public:
    explicit TQXPaintBox(platform::TComponent* owner);

    platform::TNotifyEvent OnPaint;

protected:
    void Paint() override;
};
