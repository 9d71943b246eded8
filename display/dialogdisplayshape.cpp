/*
 * Builds the parameters dialog for a shape module: a position group, then an appearance group
 * holding the shape kind, fill colour, outline width and colour, and the text-content key that
 * decides whether the shape shows. The constructor first lays out the controls, then fills each
 * one from the module's TShape and VisibleKey, then binds the change handlers, and only then sets
 * the translated captions. Each handler writes straight to the live shape, so an edit shows at
 * once. The brush and pen handlers copy the current brush or pen, change one field and write it
 * back. EditDisplayShapeParameters opens the dialog only for a TDisplayShape.
 */
#include "display/dialogdisplayshape.h"

#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditcolor.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxupdown.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "display/displaymediator.h"
#include "display/displayshape.h"

#include <map>

using namespace platform;

namespace {

// The shape box's order: rectangle, rounded rectangle, ellipse. A square or
// a circle, which no model stores, shows as a rectangle and stays what it is
// until an entry is picked.
int ShapeItem(TShapeType type) {
    switch (type) {
    case stRoundRect:
        return 1;
    case stEllipse:
        return 2;
    default:
        return 0;
    }
}

// Reverses ShapeItem. Any item other than 1 or 2 gives a rectangle, so picking entry 0 turns a
// shown square or circle into a plain rectangle.
TShapeType ItemShape(int item) {
    switch (item) {
    case 1:
        return stRoundRect;
    case 2:
        return stEllipse;
    default:
        return stRectangle;
    }
}

// Captions start at x 4 and are 108 wide, so controls begin at 116, 4 pixels to the right. A
// 140-wide control then ends at 256, inside the 266-wide group box.
constexpr int kCaptionWidth = 108;
constexpr int kControlLeft = 116;
constexpr int kControlWidth = 140;

} // namespace

TDialogDisplayShapeParameters::TDialogDisplayShapeParameters(TComponent* owner,
                                                             TDisplayShape* module)
    : TDialogDisplayModule(owner, 282, 322), module_(module) {
    SetName("DialogDisplayShapeParameters");
    AddPositionGroup(this, 8, 8);

    GBDisplay = AddControl<TQXGroupBox>(this, this, 8, 136, 266, 138);
    // The rows are 24 pixels apart, one row each for shape, fill colour, border width, border
    // colour and the visibility key.
    const int rows[] = {18, 42, 66, 90, 114};
    LabelShape = AddCaption(GBDisplay, 4, rows[0], kCaptionWidth);
    CBShape = AddControl<TQXComboBox>(this, GBDisplay, kControlLeft, rows[0], kControlWidth, 21);
    LabelColour = AddCaption(GBDisplay, 4, rows[1], kCaptionWidth);
    EditBrushColor =
        AddControl<TQXEditColor>(this, GBDisplay, kControlLeft, rows[1], kControlWidth, 21);
    LabelBorderWidth = AddCaption(GBDisplay, 4, rows[2], kCaptionWidth);
    // Narrower than the other controls. The range of 1 to 999 bounds the outline width that can be
    // entered.
    EditPenWidth = AddControl<TQXEditNum>(this, GBDisplay, kControlLeft, rows[2], 50, 21);
    EditPenWidth->SetMinimum(1);
    EditPenWidth->SetMaximum(999);
    QXUpDown5 = AddUpDown(EditPenWidth);
    LabelBorderColour = AddCaption(GBDisplay, 4, rows[3], kCaptionWidth);
    EditPenColor =
        AddControl<TQXEditColor>(this, GBDisplay, kControlLeft, rows[3], kControlWidth, 21);
    LabelVisibleIf = AddCaption(GBDisplay, 4, rows[4], kCaptionWidth);
    CBVisible = AddControl<TQXComboBox>(this, GBDisplay, kControlLeft, rows[4], kControlWidth, 21);

    // Filled first: nothing reaches the module until the handlers are bound.
    TShape* shape = module_->Shape();
    // Copies the shape's bounds into the position group. BindPosition below binds the same shape
    // to that group.
    FillPosition(*shape);
    FillKeyBox(CBShape,
               {{0, GetMessageText("CommonDisplay", "Rectangle", u"Rectangle")},
                {1, GetMessageText("CommonDisplay", "RoundedCornerRectangle",
                                   u"Rectangle bords arrondis")},
                {2, GetMessageText("CommonDisplay", "Ellipse", u"Ellipse")}},
               {});
    // A square or circle is shown as entry 0 here. It stays unchanged on the shape until
    // CBShapeChange runs.
    CBShape->SetValue(ShapeItem(shape->Shape()));
    EditBrushColor->SetEditColor(shape->Brush().Color);
    EditPenWidth->SetValue(shape->Pen().Width);
    EditPenColor->SetEditColor(shape->Pen().Color);
    std::map<int, WideString> keys;
    GetDisplayMediator()->GetTextContentKeys(keys);
    // Entry 0, "-", comes before the mediator's text-content keys. A VisibleKey of 0 therefore
    // selects "no condition".
    FillKeyBox(CBVisible, {{0, u"-"}}, keys);
    CBVisible->SetValue(module_->VisibleKey);

    // Bound only after every control holds the module's values, so filling the controls cannot
    // write anything back.
    BindPosition(*shape);
    CBShape->OnChange = [this](TObject* sender) { CBShapeChange(sender); };
    EditBrushColor->OnChange = [this](TObject* sender) { EditBrushColorChange(sender); };
    EditPenWidth->OnChange = [this](TObject* sender) { EditPenWidthChange(sender); };
    EditPenColor->OnChange = [this](TObject* sender) { EditPenColorChange(sender); };
    CBVisible->OnChange = [this](TObject* sender) { CBVisibleChange(sender); };

    AddOkButton(this, false, true);

    // Captions are set last. None of the caption text reaches the module.
    TranslatePosition();
    GBDisplay->SetCaption(GetMessageText("CommonDisplay", "Appearance", u"Apparence"));
    LabelShape->SetCaption(Colon(GetMessageText("CommonDisplay", "Shape", u"Forme")));
    LabelColour->SetCaption(Colon(GetMessageText("CommonDisplay", "003", u"Couleur")));
    LabelBorderWidth->SetCaption(
        Colon(GetMessageText("CommonDisplay", "BorderWidth", u"Epaisseur contour")));
    LabelBorderColour->SetCaption(
        Colon(GetMessageText("CommonDisplay", "BorderColour", u"Couleur contour")));
    LabelVisibleIf->SetCaption(Colon(GetMessageText("CommonDisplay", "VisibleIf", u"Visible si")));
}

void TDialogDisplayShapeParameters::CBShapeChange(TObject*) {
    // The only place where a square or circle stored on the shape is replaced, by the type of the
    // picked entry.
    module_->Shape()->SetShape(ItemShape(CBShape->GetValue()));
}

void TDialogDisplayShapeParameters::EditBrushColorChange(TObject*) {
    // The brush is taken by value and written back whole, so its other fields keep their current
    // values and only the colour changes.
    TBrush brush = module_->Shape()->Brush();
    brush.Color = EditBrushColor->EditColor();
    module_->Shape()->SetBrush(brush);
}

void TDialogDisplayShapeParameters::EditPenWidthChange(TObject*) {
    // Same copy-and-write pattern as the brush: the outline colour survives a width change.
    TPen pen = module_->Shape()->Pen();
    pen.Width = EditPenWidth->GetValue();
    module_->Shape()->SetPen(pen);
}

void TDialogDisplayShapeParameters::EditPenColorChange(TObject*) {
    // Outline width survives a colour change, because the whole current pen is copied first.
    TPen pen = module_->Shape()->Pen();
    pen.Color = EditPenColor->EditColor();
    module_->Shape()->SetPen(pen);
}

void TDialogDisplayShapeParameters::CBVisibleChange(TObject*) {
    module_->VisibleKey = CBVisible->GetValue();
    // Without a key nothing hides the shape again; show it now.
    if (module_->VisibleKey == 0)
        module_->Shape()->SetVisible(true);
}

void EditDisplayShapeParameters(TDisplayModule& module, const WideString& caption) {
    // Other module kinds fall through and nothing opens.
    if (auto* shape = dynamic_cast<TDisplayShape*>(&module))
        RunModuleDialog(new TDialogDisplayShapeParameters(nullptr, shape), caption);
}
