/*
 * Holds the base class and free helpers shared by the display modules' parameters dialogs. The
 * base sizes the client area and builds the position group: right-aligned captions, range-limited
 * number edits and up-down buttons beside them. A dialog calls FillPosition, then BindPosition, so
 * that showing the bounds does not move the control. The free functions fill value boxes, link a
 * font editor to its colour edit without change loops, run a dialog modally while owning it, and
 * register each module kind's editor.
 */
#include "display/dialogdisplaymodule.h"

#include "Common/Qxlib/containers/qxsmartptr.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditcolor.h"
#include "Common/Qxlib/controls/qxeditfont.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxupdown.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "display/dialogdisplaybitmap.h"
#include "display/dialogdisplayshape.h"
#include "display/dialogdisplaytext.h"
#include "display/displaygriddialog.h"
#include "display/displaymodule.h"

using namespace platform;

namespace {

// Captions at x 8 and 60 wide end at 68. The edits at 76 and 60 wide end at 136, and their 16-wide
// up-downs end at 152, inside the 160-wide group.
constexpr int kCaptionWidth = 60;
constexpr int kEditLeft = 76;
constexpr int kEditWidth = 60;
constexpr int kRowHeight = 24;

// The edit's value is limited to [minimum, maximum].
TQXEditNum* AddNumberEdit(TComponent* owner, TWinControl* parent, int top, int minimum,
                          int maximum) {
    auto* edit = AddControl<TQXEditNum>(owner, parent, kEditLeft, top, kEditWidth, 21);
    edit->SetMinimum(minimum);
    edit->SetMaximum(maximum);
    return edit;
}

} // namespace

TDialogDisplayModule::TDialogDisplayModule(TComponent* owner, int clientWidth, int clientHeight)
    : TQXDialogParameters(owner, 0, false, false) {
    SetClientWidth(clientWidth);
    SetClientHeight(clientHeight);
}

WideString TDialogDisplayModule::Colon(const WideString& text) { return text + u" :"; }

TQXLabel* TDialogDisplayModule::AddCaption(TWinControl* parent, int left, int top, int width) {
    // The label is placed 3 px below the row top so its 13-high text sits level with the text of
    // the 21-high control in that row.
    auto* label = AddControl<TQXLabel>(this, parent, left, top + 3, width, 13);
    label->SetAutoSize(false);
    label->SetAlignment(taRightJustify);
    return label;
}

TQXUpDown* TDialogDisplayModule::AddUpDown(TQXEditNum* edit) {
    // Placed on the edit's parent, flush against the edit's right edge, with the same top and
    // height.
    auto* upDown = AddControl<TQXUpDown>(this, edit->Parent(), edit->Left() + edit->Width(),
                                         edit->Top(), 16, edit->Height());
    upDown->SetAssociateEdit(edit);
    return upDown;
}

void TDialogDisplayModule::AddPositionGroup(TWinControl* parent, int left, int top) {
    GBPosition = AddControl<TQXGroupBox>(this, parent, left, top, 160, 124);
    // The rows are at 20, 44, 68 and 92. The last edit ends at 113, inside the 124-high group.
    const int rows[] = {20, 20 + kRowHeight, 20 + 2 * kRowHeight, 20 + 3 * kRowHeight};
    QXLabel1 = AddCaption(GBPosition, 8, rows[0], kCaptionWidth);
    QXLabel1->SetCaption(u"X :");
    QXLabel2 = AddCaption(GBPosition, 8, rows[1], kCaptionWidth);
    QXLabel2->SetCaption(u"Y :");
    LabelWidth = AddCaption(GBPosition, 8, rows[2], kCaptionWidth);
    LabelHeight = AddCaption(GBPosition, 8, rows[3], kCaptionWidth);
    EditX = AddNumberEdit(this, GBPosition, rows[0], -99999, 99999);
    EditY = AddNumberEdit(this, GBPosition, rows[1], -99999, 99999);
    // X and Y may be negative to place the control partly off the left or top edge. Width and
    // height cannot go below 0.
    EditWidth = AddNumberEdit(this, GBPosition, rows[2], 0, 99999);
    EditHeight = AddNumberEdit(this, GBPosition, rows[3], 0, 99999);
    QXUpDown1 = AddUpDown(EditX);
    QXUpDown2 = AddUpDown(EditY);
    QXUpDown3 = AddUpDown(EditHeight);
    QXUpDown4 = AddUpDown(EditWidth);
}

void TDialogDisplayModule::FillPosition(const TControl& control) {
    EditX->SetValue(control.Left());
    EditY->SetValue(control.Top());
    EditWidth->SetValue(control.Width());
    EditHeight->SetValue(control.Height());
}

void TDialogDisplayModule::BindPosition(TControl& control) {
    // Until this is set, the change handlers below do nothing even if called directly.
    positioned_ = &control;
    EditX->OnChange = [this](TObject* sender) { EditXChange(sender); };
    EditY->OnChange = [this](TObject* sender) { EditYChange(sender); };
    EditWidth->OnChange = [this](TObject* sender) { EditWidthChange(sender); };
    EditHeight->OnChange = [this](TObject* sender) { EditHeightChange(sender); };
}

void TDialogDisplayModule::TranslatePosition() {
    GBPosition->SetCaption(GetMessageText("CommonScoreboard", "001", u"Position"));
    LabelWidth->SetCaption(Colon(GetCommonMessageText(162, u"Largeur")));
    LabelHeight->SetCaption(Colon(GetCommonMessageText(163, u"Hauteur")));
}

void TDialogDisplayModule::EditXChange(TObject*) {
    if (positioned_)
        positioned_->SetLeft(EditX->GetValue());
}

void TDialogDisplayModule::EditYChange(TObject*) {
    if (positioned_)
        positioned_->SetTop(EditY->GetValue());
}

void TDialogDisplayModule::EditWidthChange(TObject*) {
    if (positioned_)
        positioned_->SetWidth(EditWidth->GetValue());
}

void TDialogDisplayModule::EditHeightChange(TObject*) {
    if (positioned_)
        positioned_->SetHeight(EditHeight->GetValue());
}

void FillKeyBox(TQXComboBox* box, const std::vector<std::pair<int, WideString>>& own,
                const std::map<int, WideString>& keys) {
    // Emptied first, so refilling the same box does not repeat its entries.
    box->ClearItems();
    for (const auto& [value, text] : own)
        box->SetItem(value, text);
    // A std::map iterates in ascending key order, which gives the order the header promises.
    for (const auto& [key, caption] : keys)
        box->SetItem(key, caption);
}

std::vector<std::pair<int, WideString>> HorizontalAlignmentEntries() {
    return {{0, GetCommonMessageText(165, u"Gauche")},
            {1, GetCommonMessageText(166, u"Centre")},
            {2, GetCommonMessageText(167, u"Droite")}};
}

void ShowColorQuietly(TQXEditColor* edit, TColor color) {
    // The handler is saved and detached while the colour is set, then put back. Otherwise,
    // BindFontEditors' colour handler would recolour the font and call apply a second time for one
    // font change.
    TNotifyEvent saved = std::move(edit->OnChange);
    edit->OnChange = nullptr;
    edit->SetEditColor(color);
    edit->OnChange = std::move(saved);
}

void BindFontEditors(TQXEditFont* fontEdit, TQXEditColor* colorEdit,
                     std::function<void(const TFont& font)> apply) {
    // The pointers and a copy of apply are captured by value, so the lambdas do not depend on this
    // function's frame.
    fontEdit->OnChange = [fontEdit, colorEdit, apply](TObject*) {
        ShowColorQuietly(colorEdit, fontEdit->GetEditFont()->Color());
        apply(*fontEdit->GetEditFont());
    };
    colorEdit->OnChange = [fontEdit, colorEdit, apply](TObject*) {
        fontEdit->GetEditFont()->SetColor(colorEdit->EditColor());
        // Repaints the font editor's preview, which SetColor alone would not redraw.
        fontEdit->Invalidate();
        apply(*fontEdit->GetEditFont());
    };
}

void RunModuleDialog(TDialogDisplayModule* dialog, const WideString& caption) {
    // Owning the dialog here deletes it when this function returns, after the modal run ends.
    SmartPtr<TDialogDisplayModule> owned(dialog);
    dialog->SetCaption(caption);
    ShowDialogModal(nullptr, dialog);
}

void RegisterDisplayModuleDialogs() {
    // Each module kind is mapped to its editor function, which a module's EditParameters later
    // calls.
    SetDisplayModuleEditor(dmkText, &EditDisplayTextParameters);
    SetDisplayModuleEditor(dmkShape, &EditDisplayShapeParameters);
    SetDisplayModuleEditor(dmkImage, &EditDisplayBitmapParameters);
    SetDisplayModuleEditor(dmkGrid, &EditDisplayGridParameters);
}
