#pragma once
// The display modules: the rectangular elements that fill the display window
// (a text, a coloured shape, a picture, a grid of rows). TDisplayModule is
// what the window, the model file and the setup dialog use without knowing
// the kind; the kinds are one table of descriptors (code, kind name, maker,
// class test), the codes being those that model files store.
//
// A module never paints the window itself: it owns one control, made without
// owner or parent, which it places on the window (AttachTo) and keeps up to
// date; the control goes with the module. The window owns the modules, in a
// list whose order is the stacking order.

#include "Common/Qxlib/containers/qxobjectlists.h"
#include "platform/core/text.h"

#include <functional>
#include <map>

class TQXDbParameters;

namespace platform {
class TControl;
class TFont;
class TWinControl;
} // namespace platform

class TDisplayModule {
public:
    virtual ~TDisplayModule() = default;

    virtual WideString GetKindName() const = 0;
    // The line the setup dialog shows for the module.
    virtual WideString GetDescription() = 0;
    // Makes the parent the parent window of the control; null takes it off.
    virtual void AttachTo(platform::TWinControl* parent) = 0;
    virtual void ShowModule() = 0;
    // The kind's parameters dialog, modal, on this module.
    virtual void EditParameters() = 0;
    // Reads and applies the module's keys from its section of a model.
    virtual void ReadSection(TQXDbParameters& section) = 0;
    // Writes the module's keys; false when a database error stopped it (the
    // keys written before stay written).
    virtual bool WriteSection(TQXDbParameters& section) = 0;
    virtual void MoveBy(int dx, int dy) = 0;
    // Scales the module from a window of oldWidth x oldHeight to one of
    // newWidth x newHeight.
    virtual void Rescale(int oldWidth, int newWidth, int oldHeight, int newHeight) = 0;
    virtual void SetFont(const platform::TFont* font) { (void)font; }
    virtual void ChangeFontSize(int delta) { (void)delta; }
    // The per-tick update, after the mediator's tick.
    virtual void RefreshContent() = 0;
};

// The kind codes of model files; 0 means no module.
enum DisplayModuleKind { dmkNone = 0, dmkText = 1, dmkShape = 2, dmkImage = 3, dmkGrid = 11 };

// One kind of module.
struct TDisplayModuleKindInfo {
    int Code;
    const char16_t* Name;
    // The name and French default of the dialog caption (section
    // "CommonDisplay").
    const char* DialogCaptionName;
    const char16_t* DialogCaptionDefault;
    TDisplayModule* (*Make)();
    bool (*IsKind)(const TDisplayModule* module);
};

// The descriptor of a code, or null.
const TDisplayModuleKindInfo* FindDisplayModuleKind(int code);

// A new module of the kind (the caller owns it); null for an unknown code.
TDisplayModule* CreateDisplayModule(int kind);
// The kind code of the module's class, 0 for anything else and for null.
int GetModuleKind(const TDisplayModule* module);
// Sets the entry of every kind (code -> kind name) in the map; other entries stay.
void BuildModuleKindNames(std::map<int, WideString>& names);

// The parameters dialogs of the kinds are registered by the GUI that holds
// them; EditParameters of a kind without one does nothing. The editor gets
// the module and the dialog's translated caption.
using TDisplayModuleEditor = std::function<void(TDisplayModule& module, const WideString& caption)>;
// Registers the editor of a kind (an empty one unregisters). Returns the previous one.
TDisplayModuleEditor SetDisplayModuleEditor(int kind, TDisplayModuleEditor editor);
// Runs the registered editor of the kind on the module.
void RunDisplayModuleEditor(int kind, TDisplayModule& module);

// The caption of a content key in the map that the mediator filled; empty
// for a key it does not hold.
WideString KeyCaption(const std::map<int, WideString>& keys, int key);

// Moves a control by (dx, dy) in its parent.
void MoveControlBy(platform::TControl& control, int dx, int dy);

// Scaling shared by the kinds: integer products before the division, the
// quotient truncated toward zero.
int ScaleLength(int value, int newSize, int oldSize);
// A control's bounds from an old window size to a new one.
void RescaleControl(platform::TControl& control, int oldWidth, int newWidth, int oldHeight,
                    int newHeight);
// A font size: the mean of its horizontal and vertical scalings.
int RescaleFontSize(int size, int oldWidth, int newWidth, int oldHeight, int newHeight);

// The bounds keys LEFT, TOP, WIDTH, HEIGHT of a module section.
void ReadControlBounds(TQXDbParameters& section, platform::TControl& control);
void WriteControlBounds(TQXDbParameters& section, const platform::TControl& control);
