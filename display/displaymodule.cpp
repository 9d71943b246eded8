/*
 * Implements the lookups over the kind table, a per-kind registry of parameters editors, and the
 * geometry and bounds helpers that every module kind shares. GetModuleKind tests the descriptors
 * in table order and returns the first whose class test passes. SetDisplayModuleEditor fills the
 * editor map and RunDisplayModuleEditor reads it; the map is built on first use. ScaleLength
 * multiplies in 64 bits before dividing, so a large length times a large window size does not
 * overflow int.
 */
#include "display/displaymodule.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "display/displaybitmap.h"
#include "display/displaygrid.h"
#include "display/displayshape.h"
#include "display/displaytext.h"
#include "platform/gui/controls.h"

#include <cstdint>
#include <utility>

namespace {

// Makes a new object of the kind's class; the caller of CreateDisplayModule owns it.
template <typename T> TDisplayModule* Make() { return new T(); }
// Uses dynamic_cast, so an object of a class derived from a kind's class also passes that kind's
// test.
template <typename T> bool Is(const TDisplayModule* module) {
    return dynamic_cast<const T*>(module) != nullptr;
}

// The kinds in the order in which a module's class is tested.
const TDisplayModuleKindInfo kKinds[] = {
    {dmkText, u"TEXT", "TextParameters", u"Paramètres Texte", &Make<TDisplayText>,
     &Is<TDisplayText>},
    {dmkShape, u"SHAPE", "ShapeParameters", u"Paramètres Fond", &Make<TDisplayShape>,
     &Is<TDisplayShape>},
    {dmkImage, u"IMAGE", "ImageParameters", u"Paramètres Image", &Make<TDisplayBitmap>,
     &Is<TDisplayBitmap>},
    {dmkGrid, u"GRID", "GridParameters", u"Paramètres Grille", &Make<TDisplayGrid>,
     &Is<TDisplayGrid>},
};

// A function-local static, constructed on its first call, so a registration made at any point
// during start-up finds the map already built.
std::map<int, TDisplayModuleEditor>& Editors() {
    static std::map<int, TDisplayModuleEditor> editors;
    return editors;
}

} // namespace

// Linear search over the static table; the returned pointer stays valid for the whole program.
const TDisplayModuleKindInfo* FindDisplayModuleKind(int code) {
    for (const auto& kind : kKinds)
        if (kind.Code == code)
            return &kind;
    return nullptr;
}

TDisplayModule* CreateDisplayModule(int kind) {
    const TDisplayModuleKindInfo* info = FindDisplayModuleKind(kind);
    return info ? info->Make() : nullptr;
}

// A null module gives dmkNone before the table is consulted.
int GetModuleKind(const TDisplayModule* module) {
    if (!module)
        return dmkNone;
    for (const auto& kind : kKinds)
        if (kind.IsKind(module))
            return kind.Code;
    return dmkNone;
}

void BuildModuleKindNames(std::map<int, WideString>& names) {
    for (const auto& kind : kKinds)
        names[kind.Code] = kind.Name;
}

TDisplayModuleEditor SetDisplayModuleEditor(int kind, TDisplayModuleEditor editor) {
    // operator[] creates an empty entry for a kind that had none, so previous is then an empty
    // function.
    TDisplayModuleEditor previous = std::move(Editors()[kind]);
    if (editor)
        Editors()[kind] = std::move(editor);
    else
        Editors().erase(kind);
    return previous;
}

void RunDisplayModuleEditor(int kind, TDisplayModule& module) {
    const TDisplayModuleKindInfo* info = FindDisplayModuleKind(kind);
    auto found = Editors().find(kind);
    // An unknown code or a kind without an editor does nothing.
    if (!info || found == Editors().end() || !found->second)
        return;
    // A copy: the editor may register another one while it runs.
    TDisplayModuleEditor editor = found->second;
    editor(module,
           GetMessageText("CommonDisplay", info->DialogCaptionName, info->DialogCaptionDefault));
}

WideString KeyCaption(const std::map<int, WideString>& keys, int key) {
    auto found = keys.find(key);
    return found == keys.end() ? WideString() : found->second;
}

void MoveControlBy(platform::TControl& control, int dx, int dy) {
    control.SetBounds(control.Left() + dx, control.Top() + dy, control.Width(), control.Height());
}

int ScaleLength(int value, int newSize, int oldSize) {
    // A zero old size returns the value unchanged rather than dividing by zero.
    if (oldSize == 0)
        return value;
    // Example: ScaleLength(100, 1920, 1280) computes 1920*100/1280 = 150. ScaleLength(-7, 3, 2)
    // gives -21/2 = -10, because the quotient is truncated toward zero.
    return static_cast<int>(static_cast<int64_t>(newSize) * value / oldSize);
}

void RescaleControl(platform::TControl& control, int oldWidth, int newWidth, int oldHeight,
                    int newHeight) {
    control.SetBounds(ScaleLength(control.Left(), newWidth, oldWidth),
                      ScaleLength(control.Top(), newHeight, oldHeight),
                      ScaleLength(control.Width(), newWidth, oldWidth),
                      ScaleLength(control.Height(), newHeight, oldHeight));
}

int RescaleFontSize(int size, int oldWidth, int newWidth, int oldHeight, int newHeight) {
    // Example: size 20 going from 800x600 to 1600x600 gives (40 + 20) / 2 = 30.
    return (ScaleLength(size, newWidth, oldWidth) + ScaleLength(size, newHeight, oldHeight)) / 2;
}

void ReadControlBounds(TQXDbParameters& section, platform::TControl& control) {
    // Missing keys read as 0, so a section without bounds gives a control of zero size at the
    // origin.
    control.SetBounds(section.ReadInteger("LEFT", 0), section.ReadInteger("TOP", 0),
                      section.ReadInteger("WIDTH", 0), section.ReadInteger("HEIGHT", 0));
}

void WriteControlBounds(TQXDbParameters& section, const platform::TControl& control) {
    // The shape and text modules call this inside their try block, so a database exception thrown
    // by one of these writes makes their WriteSection return false.
    section.WriteInteger("LEFT", control.Left());
    section.WriteInteger("TOP", control.Top());
    section.WriteInteger("WIDTH", control.Width());
    section.WriteInteger("HEIGHT", control.Height());
}
