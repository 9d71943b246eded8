/*
 * The geometry types measure in whole pixels with right and bottom edges exclusive, so widths and
 * heights are plain differences. Keyboard state travels in two forms: TShiftState, a bit set of
 * Shift, Alt, Ctrl and mouse flags, and TShortCut, a single 16-bit value with the key code in the
 * low bits and modifier bits on top. The remaining enumerations are plain numbers that the
 * controls and forms share. Each event is a std::function whose first argument is the sender, and
 * it returns results through reference parameters such as key, action, canClose and handled.
 */
#pragma once
// Basic types of the GUI layer: geometry, key codes and short-cuts, shift
// states, modal results, the enumerations of forms and controls, and the event
// signatures. Nothing here depends on Qt.

#include "platform/core/color.h"
#include "platform/core/text.h"

#include <cstdint>
#include <functional>

namespace platform {

// The virtual destructor makes deleting a derived object through a TObject pointer run the derived
// destructor; TObject is also the sender type of every event signature below.
class TObject {
public:
    virtual ~TObject() = default;
};

// ---------------------------------------------------------------- geometry

struct TPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// Right and bottom are exclusive: the rectangle (0, 0, 10, 5) covers the
// pixels x = 0..9 and y = 0..4.
struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // Width and Height are plain differences and are not normalised, so a rectangle with right
    // below left gives a negative width.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Zero or negative extent counts as empty: Rect(5, 0, 5, 3) is empty because right equals
    // left.
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(TPoint p) const {
        // The test is half-open: in (0, 0, 10, 5) the point (9, 4) is inside, but (10, 4) and (9,
        // 5) are not.
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
inline TRect Bounds(int left, int top, int width, int height) {
    // Takes a size instead of a far corner: Bounds(2, 3, 10, 5) gives (2, 3, 12, 8).
    return {left, top, left + width, top + height};
}
TRect IntersectRect(const TRect& a, const TRect& b);
inline void InflateRect(TRect& r, int dx, int dy) {
    // Each side moves outward, so the width grows by 2 * dx: (0, 0, 10, 5) inflated by (2, 1)
    // becomes (-2, -1, 12, 6), 14 by 7. Negative values shrink it.
    r.left -= dx;
    r.top -= dy;
    r.right += dx;
    r.bottom += dy;
}
inline void OffsetRect(TRect& r, int dx, int dy) {
    // Moves the rectangle without changing its size.
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

// ---------------------------------------------------------------- keyboard

// Key codes keep the Windows virtual-key numbers.
enum : uint16_t {
    VK_LBUTTON = 0x01,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    // In the Windows numbering the keypad digits are consecutive, so digit n is VK_NUMPAD0 + n
    // (0x60 to 0x69), which ends just before VK_MULTIPLY.
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    // F1 to F24 are consecutive as well: Fn is VK_F1 + n - 1, and VK_F24 = 0x70 + 23.
    VK_F1 = 0x70,
    VK_F24 = 0x87,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_OEM_1 = 0xBA,      // ;
    VK_OEM_PLUS = 0xBB,   // =
    VK_OEM_COMMA = 0xBC,  // ,
    VK_OEM_MINUS = 0xBD,  // -
    VK_OEM_PERIOD = 0xBE, // .
    VK_OEM_2 = 0xBF,      // /
    VK_OEM_3 = 0xC0,      // `
    VK_OEM_4 = 0xDB,      // [
    VK_OEM_5 = 0xDC,      // backslash
    VK_OEM_6 = 0xDD,      // ]
    VK_OEM_7 = 0xDE,      // '
};

// Each flag is a separate bit so that flags combine. Only ssShift, ssAlt and ssCtrl survive
// Keys().
enum TShiftFlag : uint16_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};

// A set of shift flags.
class TShiftState {
public:
    constexpr TShiftState() = default;
    // A single flag converts implicitly, so ssCtrl can be passed wherever a TShiftState is
    // expected. Raw bits need the explicit constructor, so a stray integer does not become a
    // state.
    constexpr TShiftState(TShiftFlag f) : bits_(f) {}
    constexpr explicit TShiftState(uint16_t bits) : bits_(bits) {}
    // True when any bit of f is set; with the single-bit flags above that means membership.
    constexpr bool Contains(TShiftFlag f) const { return (bits_ & f) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr uint16_t Bits() const { return bits_; }
    // Only the keyboard part (Shift, Alt, Ctrl).
    constexpr TShiftState Keys() const {
        // Drops the mouse flags: ssCtrl | ssLeft (bits 12) gives ssCtrl (4).
        return TShiftState(uint16_t(bits_ & (ssShift | ssAlt | ssCtrl)));
    }
    constexpr TShiftState operator|(TShiftState o) const {
        return TShiftState(uint16_t(bits_ | o.bits_));
    }
    constexpr TShiftState& operator|=(TShiftState o) {
        bits_ |= o.bits_;
        return *this;
    }
    friend constexpr bool operator==(TShiftState, TShiftState) = default;

private:
    uint16_t bits_ = 0;
};
constexpr TShiftState operator|(TShiftFlag a, TShiftFlag b) {
    // Without this overload, two unscoped enumerators would combine into an int; here ssShift |
    // ssCtrl yields a TShiftState with bits 5.
    return TShiftState(uint16_t(a | uint16_t(b)));
}

// A short-cut: the key code with the modifier bits on top (49229 is Ctrl+Alt+M).
using TShortCut = uint16_t;
// The modifier bits are bits 13, 14 and 15, above every key code listed (the highest is 0xDE), so
// they never collide with the key part.
enum : uint16_t { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0 };
TShortCut ShortCut(uint16_t key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift);

// The message of the application-wide short-cut notification.
struct TWMKey {
    uint16_t CharCode = 0;
    TShiftState Shift;
};

// ---------------------------------------------------------------- mouse

enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TCursor = int;
enum : int {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crSQLWait = -17,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22,
};

// ---------------------------------------------------------------- forms

// Modal results. 0 means none; Esc and the close box give mrCancel (2). The
// toolkit's Cancel button answers 3; Yes to all and No to all are 14 and 13.
enum : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The scroll bars of memos and grids.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Anchors are separate bits combined into TAnchors: akLeft | akTop is 3.
enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = uint8_t;

// Border styles of forms; controls use bsNone and bsSingle.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

// Border icons are separate bits as well, combined into TBorderIcons.
enum TBorderIcon : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = uint8_t;

enum TFormStyle { fsNormal, fsStayOnTop };

enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter,
};

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

enum TCloseAction { caNone, caHide, caFree, caMinimize };

enum TPopupMode { pmNone, pmAuto, pmExplicit };

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

// ---------------------------------------------------------------- events

using TNotifyEvent = std::function<void(TObject* sender)>;
using TKeyEvent = std::function<void(TObject* sender, uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char16_t& key)>;
using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;
using TShortCutEvent = std::function<void(TWMKey& message, bool& handled)>;

} // namespace platform
