#pragma once
// Private to the GUI layer: conversions to and from Qt, the Qt canvas, the
// pictures' pixel store and the bridge that forwards widget events to the
// controls. Only the layer's own sources include this header.

#include "platform/core/color.h"
#include "platform/gui/controls.h"
#include "platform/gui/graphics.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>

namespace platform::internal {

// ---------------------------------------------------------------- conversions

inline QString ToQString(const WideString& s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}
inline WideString FromQString(const QString& s) {
    return WideString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}
inline QColor ToQColor(TColor c) {
    TColor rgb = ColorToRGB(c);
    uint32_t v = static_cast<uint32_t>(rgb);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}
inline TColor FromQRgb(QRgb rgb) { return RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb)); }
QFont ToQFont(const TFont& font);
void FromQFont(const QFont& qfont, TFont& font);

uint16_t VirtualKeyOf(const QKeyEvent* e);
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
// The characters the key types, as the platform delivers them to KeyPress:
// printable text, Backspace 8, Tab 9, Enter 13, Esc 27 and Ctrl+letter 1..26.
std::u16string CharsOf(const QKeyEvent* e);
Qt::CursorShape ToQtCursor(TCursor cursor);

// ---------------------------------------------------------------- pictures

struct TGraphicStore {
    QImage image;
    bool alpha = false;
    // Ends drawing on the picture (set while a canvas paints on it).
    std::function<void()> flush;
    const QImage& Image() {
        if (flush)
            flush();
        return image;
    }
};

} // namespace platform::internal

namespace platform {
struct TGraphic::Impl : internal::TGraphicStore {};
} // namespace platform

namespace platform::internal {

// ---------------------------------------------------------------- canvas

// The canvas on a Qt paint device: a widget while it paints, a picture, or
// nothing (measuring only).
class TQtCanvas : public TCanvas {
public:
    TQtCanvas() = default;
    ~TQtCanvas() override;
    // Paints through an outside painter (a widget's paint event).
    void BeginPaint(QPainter* painter);
    void EndPaint();
    // Paints on an image, opening a painter on first use.
    void BindImage(QImage* image) {
        End();
        image_ = image;
    }
    void End();
    TColor Pixel(int x, int y) override;

protected:
    void DevFillRect(const TRect& r, TColor rgb) override;
    void DevPoints(const std::vector<TPoint>& points, TColor rgb) override;
    void DevWideLine(TPoint from, TPoint to, TColor rgb, int width) override;
    void DevShape(Shape shape, const TRect& r, int w, int h, const TPen* pen,
                  std::optional<TColor> brush) override;
    void DevText(int x, int y, const WideString& text, const TFont& font) override;
    TSize DevTextExtent(const TFont& font, const WideString& text) override;
    void DevImage(const TRect& dest, const TGraphic& graphic, int opacity, bool grayscale) override;
    void DevClip(const std::optional<TRect>& clip) override;

private:
    // A font as Qt draws it, and what measuring texts in it found. Measuring
    // a text shapes it, as drawing it does again: a grid measures every
    // cell's text (and the same margin and height samples) on every repaint,
    // mostly the texts it measured before. The colour is no part of it.
    struct FontMetrics {
        QFont font;
        int ascent = 0;
        int height = 0;
        std::unordered_map<WideString, int> widths;
    };
    using FontKey = std::tuple<AnsiString, int, TFontStyles>;
    // Bounds of what is kept: beyond them everything is measured afresh.
    static constexpr size_t MaxFontsKept = 64;
    static constexpr size_t MaxWidthsKept = 4096;

    QPainter* Painter();
    FontMetrics& Metrics(const TFont& font);

    QPainter* painter_ = nullptr;
    bool ownsPainter_ = false;
    QImage* image_ = nullptr;
    std::optional<TRect> clip_;
    std::map<FontKey, FontMetrics> metrics_;
    // The entry used last, and its key.
    FontMetrics* lastMetrics_ = nullptr;
    FontKey lastKey_;
    size_t widthsKept_ = 0;
};

class TWidgetCanvas : public TQtCanvas {};

// ---------------------------------------------------------------- bridge

// The entry points through which the widgets reach their controls. Each one
// keeps exceptions of event handlers from escaping into Qt's event loop.
struct Events {
    static TControl* ControlOf(const QWidget* widget);
    static TWinControl* WinControlOf(const QWidget* widget);
    static void Register(QWidget* widget, TControl* control);
    static void Unregister(QWidget* widget);

    static bool Event(TControl* c, QWidget* w, QEvent* e);
    static void Paint(TControl* c, QWidget* w, const std::function<void()>& base);
    static void KeyPress(TControl* c, QKeyEvent* e, const std::function<void(QKeyEvent*)>& base);
    static void KeyRelease(TControl* c, QKeyEvent* e, const std::function<void(QKeyEvent*)>& base);
    static void MousePress(TControl* c, QMouseEvent* e);
    static void MouseRelease(TControl* c, QMouseEvent* e);
    static void MouseMove(TControl* c, QMouseEvent* e);
    static void MouseDoubleClick(TControl* c, QMouseEvent* e);
    static void Resized(TControl* c, QWidget* w);
    static void Moved(TControl* c, QWidget* w);
    static bool Close(TControl* c);
    static void FocusChanged(QWidget* now);
    // Runs the pre-dispatch of a key press (form short-cuts, then the
    // application hook); true when the key was used up.
    static bool PreDispatchKey(QWidget* receiver, QKeyEvent* e);
    // Runs f, showing an exception that escapes it.
    static void Guard(const std::function<void()>& f);
};

// A Qt widget of class Base whose events go to a control.
template <class Base> class TBridge : public Base {
public:
    template <class... Args> explicit TBridge(Args&&... args) : Base(std::forward<Args>(args)...) {}

protected:
    bool event(QEvent* e) override {
        TControl* c = Events::ControlOf(this);
        if (c && Events::Event(c, this, e))
            return true;
        // Qt would move the focus on Tab in its own order before the key
        // handling sees the key; the form moves it in the tab order instead.
        if (c && e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                keyPressEvent(key);
                return true;
            }
        }
        return Base::event(e);
    }
    void paintEvent(QPaintEvent* e) override {
        TControl* c = Events::ControlOf(this);
        if (!c) {
            Base::paintEvent(e);
            return;
        }
        Events::Paint(c, this, [this, e] { Base::paintEvent(e); });
    }
    void keyPressEvent(QKeyEvent* e) override {
        TControl* c = Events::ControlOf(this);
        if (!c) {
            Base::keyPressEvent(e);
            return;
        }
        Events::KeyPress(c, e, [this](QKeyEvent* ev) { Base::keyPressEvent(ev); });
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        TControl* c = Events::ControlOf(this);
        if (!c) {
            Base::keyReleaseEvent(e);
            return;
        }
        Events::KeyRelease(c, e, [this](QKeyEvent* ev) { Base::keyReleaseEvent(ev); });
    }
    void mousePressEvent(QMouseEvent* e) override {
        QPointer<QWidget> self(this);
        if (!inDoubleClick_)
            Base::mousePressEvent(e);
        if (self && !inDoubleClick_)
            if (TControl* c = Events::ControlOf(this))
                Events::MousePress(c, e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QPointer<QWidget> self(this);
        Base::mouseReleaseEvent(e);
        if (self)
            if (TControl* c = Events::ControlOf(this))
                Events::MouseRelease(c, e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QPointer<QWidget> self(this);
        Base::mouseMoveEvent(e);
        if (self)
            if (TControl* c = Events::ControlOf(this))
                Events::MouseMove(c, e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QPointer<QWidget> self(this);
        inDoubleClick_ = true;
        Base::mouseDoubleClickEvent(e);
        if (!self)
            return;
        inDoubleClick_ = false;
        if (TControl* c = Events::ControlOf(this))
            Events::MouseDoubleClick(c, e);
    }
    void resizeEvent(QResizeEvent* e) override {
        Base::resizeEvent(e);
        if (TControl* c = Events::ControlOf(this))
            Events::Resized(c, this);
    }
    void moveEvent(QMoveEvent* e) override {
        Base::moveEvent(e);
        if (TControl* c = Events::ControlOf(this))
            Events::Moved(c, this);
    }
    void closeEvent(QCloseEvent* e) override {
        TControl* c = Events::ControlOf(this);
        if (!c) {
            Base::closeEvent(e);
            return;
        }
        e->ignore();
        Events::Close(c);
    }

private:
    bool inDoubleClick_ = false;
};

} // namespace platform::internal
