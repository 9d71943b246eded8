#pragma once
// TQXStringGrid: the grid every list of the program is shown in. It keeps no
// texts: for each cell it paints it asks its owner for the text and the
// column's drawing type (OnGetCellTitle, OnGetCell), then draws the cell
// itself: title cells framed over a shaded background, selected cells over
// a shaded caption colour, text aligned by type, several lines, pictures of
// its image list (by an index in the text, or by the marker "+BITMAP" and a
// picture number at the end of the text) and, on request, a small coloured
// square. An owner may draw a cell itself and stop the grid (StopDrawingCell).
// Ctrl+C copies the whole grid, as the events give it, as tab-separated text.

#include "Common/Qxlib/controls/qxdrawgrid.h"
#include "platform/gui/imglist.h"

#include <array>
#include <cstdint>
#include <memory>

namespace platform {
class TTimer;
}

// How a column draws its cells (values as stored).
enum TQXGridColType : int32_t {
    gctLeft = 0,                // one line, left
    gctCenter = 1,              // one line, centred
    gctRight = 2,               // one line, right
    gctImage = 3,               // the text is a picture number: the picture, centred
    gctLinesLeft = 4,           // one line per CR-LF line, left
    gctLinesCenter = 5,         // one line per CR-LF line, centred
    gctLinesLeftImageRight = 6, // lines, left; the marker's picture at the right
    gctLinesShrink = 7,         // lines, left, each smaller than the one above, shrunk to fit
    gctRightImageLeft = 8,      // one line, right; the marker's picture at the left
    gctCenterImageAbove = 9,    // one line, centred, under the marker's picture
    gctLeftImageRight = 10,     // one line, left; the marker's picture at the right
    gctCenterImageRight = 11,   // one line, centred; the marker's picture at the right
    gctImageRight = 12,         // the text is a picture number: the picture, right
};

// (Sender, column number, title row from 1, cell rectangle, state).
using TDrawCellTitleEvent =
    std::function<void(platform::TObject* sender, int aCol, int aRow, const platform::TRect& rect,
                       platform::TGridDrawState state)>;
// (Sender, column number, row, text, type): the text starts empty and the
// type as the column's; the handler may change both.
using TGetCellTitleEvent = std::function<void(platform::TObject* sender, int aCol, int aRow,
                                              WideString& aText, TQXGridColType& aColType)>;

class TQXStringGrid : public TQXDrawGrid {
public:
    static constexpr int kColTypes = 20;

    explicit TQXStringGrid(platform::TComponent* owner);
    ~TQXStringGrid() override;

    bool FixedFlat() const { return fixedFlat_; }
    void SetFixedFlat(bool on);
    TColor LinesColor() const { return linesColor_; }
    void SetLinesColor(TColor color);
    bool ShowAlwaysCaption() const { return showAlwaysCaption_; }
    void SetShowAlwaysCaption(bool on) { showAlwaysCaption_ = on; }
    platform::TImageList* ImageList() const { return imageList_.Get(); }
    void SetImageList(platform::TImageList* list) { imageList_ = list; }

    // The type of column number 1..20; others are ignored (no repaint).
    void SetColType(int column, TQXGridColType type);
    TQXGridColType ColType(int column) const;

    // Requests of the cell events, for the cell being drawn: its pictures in
    // their disabled look; nothing more drawn by the grid; a square at its
    // right end.
    void SetImageDisabled() { imageDisabled_ = true; }
    void StopDrawingCell() { stop_ = true; }
    void DrawSquare(TColor color, int size);

    // The steps of drawing a cell, for owners that draw one themselves. The
    // border steps shrink the rectangle by the lines they drew.
    void DrawTitleBorder(platform::TRect& rect);
    void DrawCellBorder(platform::TRect& rect);
    void DrawCellRect(platform::TRect& rect);
    void DrawTitleRect(platform::TRect& rect) { DrawCellRect(rect); }
    void InitTitleCanvas();
    void InitCellCanvas(platform::TGridDrawState state);
    int CanvasTextHeight();
    int CanvasTextWidth(const WideString& text);
    // Text at (x, y) clipped to the rectangle, which is filled with the brush
    // unless the brush is clear.
    void CanvasTextRect(platform::TRect& clip, int x, const WideString& text, int y);

    static WideString Cut(const WideString& text, int n);
    static int CountLines(const WideString& text);
    static WideString GetLine(const WideString& text, int n);

    // The whole grid as tab-separated Unicode text on the clipboard, with a
    // notice in the grid's corner for a moment.
    void CopyToClipboard();

    TDrawCellTitleEvent OnDrawCellTitle;
    TGetCellTitleEvent OnGetCellTitle;
    TGetCellTitleEvent OnGetCell;

protected:
    void DrawCell(int col, int row, const platform::TRect& rect,
                  platform::TGridDrawState state) override;
    // Ctrl+C copies; Enter opens the current cell (its double click) unless
    // an attached control shows. Both skip the base grid's key handling.
    void KeyDown(uint16_t& key, platform::TShiftState shift) override;
    void Paint() override;

private:
    void DrawContent(platform::TRect& rect, const WideString& text, TQXGridColType type,
                     int margin);
    void DrawLines(const platform::TRect& rect, const WideString& text, bool centred, bool shrink);
    void DrawPicture(int index, int x, const platform::TRect& rect, int y = -1);
    void DrawSquareMark(platform::TRect& rect);
    void DrawGradient(const platform::TRect& rect, TColor first, TColor second, bool fixedBand);
    void UpdateFixedColor();
    void DrawCopyNotice();
    // OnGetCellTitle for a title row, OnGetCell for a data row, when assigned.
    void GetCellText(bool title, int column, int row, WideString& text, TQXGridColType& type);
    // The text that the event gives, starting from the column's type.
    WideString CellText(bool title, int column, int row);

    bool fixedFlat_ = false;
    bool showAlwaysCaption_ = false;
    TColor linesColor_ = clBtnFace;
    platform::TComponentRef<platform::TImageList> imageList_;
    std::array<TQXGridColType, kColTypes> colTypes_{};

    // Requests of the cell being drawn.
    bool imageDisabled_ = false;
    bool stop_ = false;
    bool square_ = false;
    int squareSize_ = 0;
    TColor squareColor_ = clBlack;

    // The caption colours as RGB, taken once.
    TColor activeCaption_, gradientActiveCaption_, inactiveCaption_, gradientInactiveCaption_;
    // The fixed colour with its RGB value and darker form, followed at
    // drawing time.
    TColor cachedFixed_ = clBlack;
    TColor fixed_ = clBlack, fixedDark_ = clBlack;

    // The copy notice: shown while copying and for a moment after.
    bool notice_ = false;
    int noticeStep_ = 0;
    platform::TTimer* noticeTimer_ = nullptr;
};
