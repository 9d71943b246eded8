/*
 * Implements the picture module: a paint box that draws one of four things, chosen by DisplayType.
 * These are a picture file, the maker logo, a rotating user logo, or an image picked by the
 * mediator's bitmap content. RefreshContent is called repeatedly; it reloads a file only when the
 * name differs from LoadedFile, and it invalidates the box when something changed. The box's
 * OnPaint then runs PaintImage, which draws according to the same DisplayType. ReadSection loads
 * the settings and a fixed picture file, and WriteSection saves the same keys.
 */
#include "display/displaybitmap.h"

#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "display/displayform.h"
#include "display/displaymediator.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"

#include <algorithm>
#include <map>

namespace {

// Alignment 1 centres and 2 aligns to the far edge; any other value gives 0. With box 200 and size
// 50: centre gives 75, far edge gives 150. The result is negative when the size exceeds the box.
int AlignedOffset(int alignment, int box, int size) {
    switch (alignment) {
    case 1:
        return (box - size) / 2;
    case 2:
        return box - size;
    default:
        return 0;
    }
}

// Gives 0 when there is no display form.
int FormLogoDuration() {
    TDisplayForm* form = CurrentDisplayForm();
    return form ? form->UserLogoDuration : 0;
}

} // namespace

TDisplayBitmap::TDisplayBitmap()
    : PictureBitmap(new TQXBitmap()), PaintBoxControl(new platform::TPaintBox(nullptr)) {
    // A negative form duration is clamped to 0 before the unsigned cast, so the deadline cannot
    // jump far ahead.
    LogoDeadline = platform::TickCount64() + static_cast<uint64_t>(std::max(0, FormLogoDuration()));
    PaintBoxControl->OnPaint = [this](platform::TObject*) { PaintImage(); };
}

// The paint handler captures this, so it is cleared before the module's members go.
TDisplayBitmap::~TDisplayBitmap() { PaintBoxControl->OnPaint = nullptr; }

WideString TDisplayBitmap::GetDescription() {
    // For a fixed picture, the description is the file name in upper case. Content keys get their
    // caption from the mediator.
    if (DisplayType == 0)
        return UpperCaseWide(PictureFile);
    if (DisplayType == MakerLogoType)
        return u"MARLEK LOGO";
    if (DisplayType == UserLogosType)
        return u"USER LOGO";
    std::map<int, WideString> keys;
    GetDisplayMediator()->GetBitmapContentKeys(keys);
    return KeyCaption(keys, DisplayType);
}

void TDisplayBitmap::AttachTo(platform::TWinControl* parent) { PaintBoxControl->SetParent(parent); }

void TDisplayBitmap::ShowModule() { PaintBoxControl->SetVisible(true); }

void TDisplayBitmap::EditParameters() { RunDisplayModuleEditor(dmkImage, *this); }

void TDisplayBitmap::ReadSection(TQXDbParameters& section) {
    DisplayType = section.ReadInteger("DISPLAY_TYPE", 0);
    ReadControlBounds(section, *PaintBoxControl);
    Stretch = section.ReadBool("STRETCH", false);
    AlignHorz = section.ReadInteger("ALIGN_HORZ", 0);
    AlignVert = section.ReadInteger("ALIGN_VERT", 0);
    PictureFile = section.ReadWideString("PICTURE");
    if (PictureFile.empty())
        return;
    // The file is looked up under the current directory, ignoring case. If it is not found, the
    // bitmap is left as it was.
    const WideString path = platform::FindPathIgnoringCase(CurrentDirectory() + PictureFile);
    if (!path.empty())
        LoadPictureToBitmap(PictureBitmap.get(), path);
}

bool TDisplayBitmap::WriteSection(TQXDbParameters& section) {
    // Any database exception makes the write report false. Keys written before the failure stay
    // written.
    try {
        section.WriteInteger("DISPLAY_TYPE", DisplayType);
        WriteControlBounds(section, *PaintBoxControl);
        section.WriteBool("STRETCH", Stretch);
        section.WriteInteger("ALIGN_HORZ", AlignHorz);
        section.WriteInteger("ALIGN_VERT", AlignVert);
        section.WriteWideString("PICTURE", PictureFile);
    } catch (const TQXDbException&) {
        return false;
    }
    return true;
}

void TDisplayBitmap::MoveBy(int dx, int dy) { MoveControlBy(*PaintBoxControl, dx, dy); }

void TDisplayBitmap::Rescale(int oldWidth, int newWidth, int oldHeight, int newHeight) {
    RescaleControl(*PaintBoxControl, oldWidth, newWidth, oldHeight, newHeight);
}

void TDisplayBitmap::RefreshContent() {
    switch (DisplayType) {
    // A fixed picture was loaded by ReadSection and needs no polling.
    case 0:
        return;
    case MakerLogoType:
        InvalidateImage();
        return;
    case UserLogosType:
        RotateUserLogo();
        return;
    default:
        break;
    }
    TDisplayMediator* mediator = GetDisplayMediator();
    // The mediator's number is kept in DataImageIndex, which PaintDataImage uses as the image-list
    // index. A change repaints the box.
    const int number = mediator->GetBitmapContentVersion();
    if (number != DataImageIndex) {
        DataImageIndex = number;
        InvalidateImage();
    }
    // The content's file name is checked separately. A change reloads the file and repaints.
    const WideString name = mediator->GetBitmapContentValue(DisplayType);
    if (name != LoadedFile) {
        LoadShownFile(name);
        InvalidateImage();
    }
}

void TDisplayBitmap::LoadShownFile(const WideString& name) {
    LoadedFile = name;
    // A zero width makes PaintPicture draw nothing until a later load succeeds. This covers an
    // empty name and a file that is not found.
    PictureBitmap->SetSize(0, PictureBitmap->Height());
    if (name.empty())
        return;
    const WideString path = platform::FindPathIgnoringCase(name);
    if (!path.empty())
        LoadPictureToBitmap(PictureBitmap.get(), path);
}

void TDisplayBitmap::RotateUserLogo() {
    const uint64_t now = platform::TickCount64();
    // The form is checked at most once every LogoCheckIntervalMs.
    if (now < NextLogoCheck)
        return;
    NextLogoCheck = now + LogoCheckIntervalMs;
    TDisplayForm* form = CurrentDisplayForm();
    if (!form)
        return;
    const int duration = form->UserLogoDuration;
    const uint64_t step = static_cast<uint64_t>(std::max(0, duration));
    // A changed duration restarts the rotation from the first logo.
    if (LogoDuration != duration) {
        LogoDuration = duration;
        LogoIndex = 0;
        LogoDeadline = now + step;
    }
    // Steps through three slots. From slot 1, an empty slot 2 sends it back to slot 0; slot 2
    // wraps to 0. If slot 0 is empty, the name is empty and the bitmap is cleared.
    if (now > LogoDeadline) {
        LogoIndex = (LogoIndex + 1) % 3;
        if (form->UserLogo[LogoIndex].empty())
            LogoIndex = 0;
        LogoDeadline = now + step;
    }
    const WideString& name = form->UserLogo[LogoIndex];
    if (name != LoadedFile) {
        LoadShownFile(name);
        InvalidateImage();
    }
}

void TDisplayBitmap::InvalidateImage() { PaintBoxControl->Invalidate(); }

void TDisplayBitmap::PaintImage() {
    // A data image is drawn only after RefreshContent has stored a number. Until then it falls
    // back to the picture.
    if (DisplayType == MakerLogoType)
        PaintMakerLogo();
    else if (DisplayType == UserLogosType)
        PaintUserLogo();
    else if (DisplayType != 0 && DataImageIndex != -1)
        PaintDataImage();
    else
        PaintPicture();
}

int TDisplayBitmap::AlignedX(int w) const {
    return AlignedOffset(AlignHorz, PaintBoxControl->Width(), w);
}

int TDisplayBitmap::AlignedY(int h) const {
    return AlignedOffset(AlignVert, PaintBoxControl->Height(), h);
}

void TDisplayBitmap::PaintPicture() {
    TQXBitmap* picture = PictureBitmap.get();
    // A cleared or never-loaded bitmap draws nothing.
    if (picture->Width() == 0 || picture->Height() == 0)
        return;
    platform::TCanvas* canvas = PaintBoxControl->Canvas();
    const int boxWidth = PaintBoxControl->Width();
    const int boxHeight = PaintBoxControl->Height();
    if (Stretch) {
        StretchBitmap(picture, boxWidth, boxHeight);
        canvas->StretchDraw(platform::Rect(0, 0, boxWidth, boxHeight), *picture);
    } else {
        // Unstretched, the picture keeps its size and is aligned; it is cut off where it exceeds
        // the box.
        canvas->Draw(AlignedX(picture->Width()), AlignedY(picture->Height()), *picture);
    }
}

void TDisplayBitmap::PaintUserLogo() { PaintPicture(); }

void TDisplayBitmap::PaintDataImage() {
    TDisplayForm* form = CurrentDisplayForm();
    if (DataImageIndex == -1 || !form)
        return;
    // Numbers 0, 1 and 10 are drawn from the second logo list; all other numbers come from the
    // first.
    const bool fromMakerList = DataImageIndex == 0 || DataImageIndex == 1 || DataImageIndex == 10;
    const TQXImageList* list = fromMakerList ? form->ImageListLogo2() : form->ImageListLogo();
    // A number the list does not hold draws nothing.
    if (!list->Picture(DataImageIndex))
        return;
    list->Draw(PaintBoxControl->Canvas(), AlignedX(list->Width()), AlignedY(list->Height()),
               DataImageIndex);
}

void TDisplayBitmap::PaintMakerLogo() {
    TDisplayForm* form = CurrentDisplayForm();
    if (!form || !form->ImageListLogo2()->Picture(0))
        return;
    const TQXImageList* list = form->ImageListLogo2();
    const int w = list->Width();
    const int h = list->Height();
    // The logo's slot is 10 wider than the logo, and the logo is drawn 5 in from the slot's edge.
    // With a 100-wide logo, centred in a 200-wide box, the slot starts at 45 and the logo at 50.
    const int x = AlignedX(w + 10);
    const int y = AlignedY(h);
    platform::TCanvas* canvas = PaintBoxControl->Canvas();
    // With Stretch, a white panel with a 1-pixel black outline fills the slot's full height behind
    // the logo.
    if (Stretch) {
        canvas->Brush.Color = clWhite;
        canvas->Brush.Style = platform::bsSolid;
        canvas->Pen.Color = clBlack;
        canvas->Pen.Width = 1;
        canvas->Rectangle(x, 0, x + w + 10, PaintBoxControl->Height());
    }
    list->Draw(canvas, x + 5, y, 0);
}
