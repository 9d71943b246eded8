#pragma once
// TQXDialogCopyright: the program's about and splash window. A borderless
// white window centred on the screen: a header with the product's name,
// version, a comment and the copyright line, the maker's logo, and below them
// an optional box of credit lines that scroll up, fading in at the bottom and
// out at the top (qxcopyrightcredits.h holds that logic).
//
// A 20 ms timer animates it: the logo grows while the box opens, the lines
// start moving after 1.5 s and can be dragged back and forth with the mouse.
// Its first tick asks the maker's server for a newer version when a version
// text was given (qxversioncheck.h; only a newer version shows a box). The
// window closes by itself after the given time, or when the last line has
// scrolled out; with credit lines a "Fermer" button ends a modal run.
//
// Times come from the program's monotonic clock (platform/core/clock.h), so
// tests drive the animation with a manual clock.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/dialogs/qxdialog.h"

#include <cstdint>

class TQXButton;
namespace platform {
class TImage;
class TLabel;
class TPaintBox;
class TPanel;
class TStaticText;
class TTimer;
} // namespace platform

class TQXDialogCopyright : public TQXDialog {
public:
    // versionText: the program's version as three dotted numbers, empty for
    // no version check; closeAfterMs: 0 for never; lines: the credit lines,
    // none for a window with only the header and the logo (200 pixels high).
    TQXDialogCopyright(platform::TComponent* owner, const AnsiString& versionText, int closeAfterMs,
                       const TQXList2<WideString>& lines);

    // The creator sets the captions of Software, Version and Comments.
    platform::TImage* Image3;
    platform::TImage* Image7;
    platform::TImage* Image5;
    platform::TImage* Image6;
    platform::TImage* Image2;
    platform::TImage* Image4;
    platform::TPanel* Panel2;
    platform::TImage* Image;
    platform::TImage* Image1;
    platform::TLabel* SoftwareB;
    platform::TLabel* Software;
    platform::TStaticText* Version;
    platform::TLabel* Comments;
    platform::TLabel* CopyrightB;
    platform::TLabel* Copyright;
    platform::TPanel* Panel1;
    platform::TImage* ImageMarlek;
    platform::TPaintBox* PaintBox;
    TQXButton* BtnClose;
    platform::TTimer* Timer;

    void TimerTimer(platform::TObject* sender);
    void PaintBoxPaint(platform::TObject* sender);
    void PaintBoxMouseDown(platform::TObject* sender, platform::TMouseButton button,
                           platform::TShiftState shift, int x, int y);
    void PaintBoxMouseMove(platform::TObject* sender, platform::TShiftState shift, int x, int y);
    void PaintBoxMouseUp(platform::TObject* sender, platform::TMouseButton button,
                         platform::TShiftState shift, int x, int y);
    // Opens the maker's web site (GetMakerSettings), an http or https link
    // only.
    void ImageMarlekClick(platform::TObject* sender);
    // Opens PartnerLink likewise; no control calls it.
    void ImagePartnerClick(platform::TObject* sender);

    AnsiString VersionText;
    TQXList2<WideString> Lines;
    // Tick count (ms) of the opening plus the 1500 ms pause; dragging the
    // lines moves it, and with it the logo's growth and the automatic close.
    int64_t ScrollOrigin = 0;
    int CloseAfter = 0;
    int ScrollOffset = 0;
    int DragRow = -1;
    int LogoWidth = 0;
    bool TickBusy = false;
    bool VersionCheckStarted = false;
    WideString PartnerLink;

protected:
    void DoShow() override;

private:
    void CloseBox();
    void CopyShadowTexts();
};
