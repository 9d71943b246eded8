/*
 * Measures and draws wide texts on a canvas. Every routine answers 0 without a canvas, and fitting
 * with shrink can leave the canvas's font smaller than it was.
 */
#include "Common/Qxlib/utils/gui/qxlibcanvastext.h"

using platform::TCanvas;
using platform::TRect;

int CanvasTextWidth(TCanvas* canvas, const WideString& text) {
    return canvas ? canvas->TextWidth(text) : 0;
}

int CanvasTextHeight(TCanvas* canvas, const WideString& text) {
    return canvas ? canvas->TextHeight(text) : 0;
}

int CanvasTextOutAligned(TCanvas* canvas, int x, int y, const WideString& text, int alignment) {
    if (!canvas || text.empty())
        return 0;
    int w = canvas->TextWidth(text);
    switch (alignment) {
    case 0:
        canvas->TextOut(x, y, text);
        break;
    case 1:
        // Integer halving: a 7-pixel-wide text centred at x 10 starts at 10 - 3 = 7.
        canvas->TextOut(x - w / 2, y, text);
        break;
    case 2:
        canvas->TextOut(x - w, y, text);
        break;
    default:
        break;
    }
    return w;
}

int CanvasTextFit(TCanvas* canvas, const TRect& rect, const WideString& text, int alignment,
                  bool shrink) {
    if (!canvas)
        return 0;
    // The margin is measured once in the starting font and is not measured again after shrinking.
    // For example, a 100-pixel rectangle with a 120-pixel text loses one point per pass until the
    // text plus margin fits or the size is 4.
    int margin = canvas->TextWidth(u".");
    int w = canvas->TextWidth(text);
    if (shrink)
        while (rect.Width() < w + margin && canvas->Font.Size() > 4) {
            canvas->Font.SetSize(canvas->Font.Size() - 1);
            w = canvas->TextWidth(text);
        }
    // The fixed "Wp" height gives every text in one font the same y, whatever letters it holds.
    int h = canvas->TextHeight(u"Wp");
    int y = rect.top + (rect.bottom - rect.top - h) / 2;
    int x;
    switch (alignment) {
    case 0:
        x = rect.left + margin;
        break;
    case 1:
        x = rect.left + (rect.right - rect.left - w) / 2;
        break;
    case 2:
        x = rect.right - w - margin;
        break;
    default:
        // An unknown alignment still measures the text (and may shrink the font) but draws
        // nothing.
        return w;
    }
    canvas->TextRect(rect, x, y, text);
    return w;
}
