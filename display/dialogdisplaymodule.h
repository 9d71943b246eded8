#pragma once
// What the parameters dialogs of the display modules share. Each is a live
// editor on one module that the window keeps showing: every change of a
// control goes into the module (or its control) at once, and the window's
// 100 ms loop goes on painting it while the dialog runs modally. There is
// nothing to undo: one Ok button, and Esc and the close box keep every
// change as well.
//
// Filling a dialog must write nothing back, so the dialogs fill their
// controls first and attach the change handlers afterwards.
//
// The shared parts: the position group (left, top, width and height of the
// module's control, with up-down buttons), the content-key boxes filled from
// the mediator's map after the dialog's own entries, the font editor with
// its colour edit beside it, the " :" after a caption, and the run of a
// dialog on a module with its caption.

#include "Common/Qxlib/dialogs/qxdialog.h"
#include "platform/core/color.h"
#include "platform/core/text.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

class TDisplayModule;
class TQXComboBox;
class TQXEditColor;
class TQXEditFont;
class TQXEditNum;
class TQXGroupBox;
class TQXLabel;
class TQXUpDown;
namespace platform {
class TControl;
class TFont;
class TWinControl;
} // namespace platform

class TDialogDisplayModule : public TQXDialogParameters {
public:
    // The position group, common to every module dialog.
    TQXGroupBox* GBPosition = nullptr;
    TQXLabel* QXLabel1 = nullptr; // "X :"
    TQXLabel* QXLabel2 = nullptr; // "Y :"
    TQXLabel* LabelWidth = nullptr;
    TQXLabel* LabelHeight = nullptr;
    TQXEditNum* EditX = nullptr;
    TQXEditNum* EditY = nullptr;
    TQXEditNum* EditWidth = nullptr;
    TQXEditNum* EditHeight = nullptr;
    TQXUpDown* QXUpDown1 = nullptr; // EditX
    TQXUpDown* QXUpDown2 = nullptr; // EditY
    TQXUpDown* QXUpDown3 = nullptr; // EditHeight
    TQXUpDown* QXUpDown4 = nullptr; // EditWidth

    void EditXChange(platform::TObject* sender);
    void EditYChange(platform::TObject* sender);
    void EditWidthChange(platform::TObject* sender);
    void EditHeightChange(platform::TObject* sender);

protected:
    // A dialog of that client size (the parameters dialog base: no fitting
    // to the screen).
    TDialogDisplayModule(platform::TComponent* owner, int clientWidth, int clientHeight);

    // The position group at (left, top) of the parent, 160 wide and 124 high.
    void AddPositionGroup(platform::TWinControl* parent, int left, int top);
    // The edits show the control's bounds; the handlers are not attached yet.
    void FillPosition(const platform::TControl& control);
    // From now on the edits move and size the control.
    void BindPosition(platform::TControl& control);
    // The group's translated captions ("X :" and "Y :" stay as they are).
    void TranslatePosition();

    // A caption label, right-aligned, ending at x = left + width, for a row
    // whose control's top is top.
    TQXLabel* AddCaption(platform::TWinControl* parent, int left, int top, int width);
    // An up-down button at the right of the edit, stepping it.
    TQXUpDown* AddUpDown(TQXEditNum* edit);

    // The dialog's text (language text, then " :" whatever the language).
    static WideString Colon(const WideString& text);

private:
    platform::TControl* positioned_ = nullptr;
};

// Fills a box whose items carry values: the dialog's own entries in their
// order, then every key of the mediator's map with its caption, in ascending
// key order. The box is emptied first.
void FillKeyBox(TQXComboBox* box, const std::vector<std::pair<int, WideString>>& own,
                const std::map<int, WideString>& keys);

// The entries of a horizontal alignment box: 0 "Gauche", 1 "Centre",
// 2 "Droite" (translated).
std::vector<std::pair<int, WideString>> HorizontalAlignmentEntries();

// The colour edit shows the colour without raising its change: filling a
// control, or following another control that was changed.
void ShowColorQuietly(TQXEditColor* edit, TColor color);

// A font editor and the colour edit beside it, bound the way every module
// dialog binds them: a font chosen in the editor shows its colour in the
// colour edit; a colour chosen there recolours the edited font (and repaints
// its preview). After either, apply receives the edited font. Filling is done
// before: the editor holds its font, the colour edit its colour.
void BindFontEditors(TQXEditFont* fontEdit, TQXEditColor* colorEdit,
                     std::function<void(const platform::TFont& font)> apply);

// Runs the dialog modally with the caption; it is deleted afterwards. The
// module outlives it.
void RunModuleDialog(TDialogDisplayModule* dialog, const WideString& caption);

// Registers the parameters dialogs of the module kinds (text, shape, image,
// grid) as the kinds' editors, so that a module's EditParameters opens its
// dialog. Called once at program start.
void RegisterDisplayModuleDialogs();
