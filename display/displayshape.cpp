/*
 * Keeps one platform shape control, created without owner or parent and owned through a SmartPtr,
 * and maps it to and from a model section. ReadSection applies the bounds, the brush and pen
 * colours, the pen width, the visibility key and the shape code. WriteSection writes the same keys
 * back, turning the shape type into 0, 1 or 2. RefreshContent runs on each tick and, while a
 * visibility key is set, ties the shape's visibility to the mediator's text.
 */
#include "display/displayshape.h"

#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "display/displaymediator.h"

using platform::TShapeType;

TDisplayShape::TDisplayShape() : ShapeControl(new platform::TShape(nullptr)) {}

TDisplayShape::~TDisplayShape() = default;

WideString TDisplayShape::GetDescription() {
    switch (ShapeControl->Shape()) {
    case platform::stRectangle:
        return u"RECT";
    case platform::stRoundRect:
        return u"ROUND RECT";
    case platform::stEllipse:
        return u"ELLIPSE";
    default:
        // Any other shape type gives an empty description line.
        return WideString();
    }
}

void TDisplayShape::AttachTo(platform::TWinControl* parent) { ShapeControl->SetParent(parent); }

void TDisplayShape::ShowModule() { ShapeControl->SetVisible(true); }

void TDisplayShape::EditParameters() { RunDisplayModuleEditor(dmkShape, *this); }

void TDisplayShape::ReadSection(TQXDbParameters& section) {
    platform::TShape* shape = ShapeControl.get();
    ReadControlBounds(section, *shape);
    platform::TBrush brush = shape->Brush();
    brush.Color = section.ReadColor("COLOR");
    shape->SetBrush(brush);
    platform::TPen pen = shape->Pen();
    pen.Color = section.ReadColor("PEN_COLOR");
    pen.Width = section.ReadInteger("PEN_WIDTH", 0);
    shape->SetPen(pen);
    VisibleKey = section.ReadInteger("VISIBLE", 0);
    // Code 0 is a rectangle, 1 a rounded rectangle and 2 an ellipse, the same mapping WriteSection
    // uses.
    switch (section.ReadInteger("SHAPE", 0)) {
    case 0:
        shape->SetShape(platform::stRectangle);
        break;
    case 1:
        shape->SetShape(platform::stRoundRect);
        break;
    case 2:
        shape->SetShape(platform::stEllipse);
        break;
    default: // an unknown shape changes nothing
        break;
    }
}

bool TDisplayShape::WriteSection(TQXDbParameters& section) {
    platform::TShape* shape = ShapeControl.get();
    // Every type other than ellipse or rounded rectangle is written as 0, so reloading the model
    // gives a rectangle.
    const TShapeType type = shape->Shape();
    try {
        WriteControlBounds(section, *shape);
        section.WriteColor("COLOR", shape->Brush().Color);
        section.WriteColor("PEN_COLOR", shape->Pen().Color);
        section.WriteInteger("PEN_WIDTH", shape->Pen().Width);
        section.WriteInteger("VISIBLE", VisibleKey);
        section.WriteInteger("SHAPE", type == platform::stEllipse     ? 2
                                      : type == platform::stRoundRect ? 1
                                                                      : 0);
    } catch (const TQXDbException&) {
        return false;
    }
    return true;
}

void TDisplayShape::MoveBy(int dx, int dy) { MoveControlBy(*ShapeControl, dx, dy); }

void TDisplayShape::Rescale(int oldWidth, int newWidth, int oldHeight, int newHeight) {
    RescaleControl(*ShapeControl, oldWidth, newWidth, oldHeight, newHeight);
}

void TDisplayShape::RefreshContent() {
    // With key 0 the visibility set by ShowModule stays as it is. Otherwise an empty text hides
    // the shape, so under the neutral mediator, which returns no text, the shape stays hidden.
    if (VisibleKey != 0)
        ShapeControl->SetVisible(!GetDisplayMediator()->GetTextContentValue(VisibleKey).empty());
}
