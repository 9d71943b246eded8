#pragma once
// The shape module: a filled rectangle, rounded rectangle or ellipse with an
// outline, shown always or only while the mediator's text for its visibility
// key is not empty (a coloured band behind a count that is sometimes zero).

#include "Common/Qxlib/containers/qxsmartptr.h"
#include "display/displaymodule.h"
#include "platform/gui/extctrls.h"

class TDisplayShape : public TDisplayModule {
public:
    TDisplayShape();
    ~TDisplayShape() override;

    WideString GetKindName() const override { return u"SHAPE"; }
    WideString GetDescription() override;
    void AttachTo(platform::TWinControl* parent) override;
    void ShowModule() override;
    void EditParameters() override;
    void ReadSection(TQXDbParameters& section) override;
    bool WriteSection(TQXDbParameters& section) override;
    void MoveBy(int dx, int dy) override;
    void Rescale(int oldWidth, int newWidth, int oldHeight, int newHeight) override;
    void RefreshContent() override;

    // The text content key that decides the visibility; 0: always shown.
    int VisibleKey = 0;

    platform::TShape* Shape() const { return ShapeControl.get(); }

private:
    SmartPtr<platform::TShape> ShapeControl;
};
