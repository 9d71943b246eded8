#pragma once
// The image module: a picture file, the maker logo, the operator's three user
// logos shown in turn, or a data image named by the mediator, drawn in a
// paint box with its alignment or stretched.
//
// The user logos follow each other every UserLogoDuration of the window; an
// empty second or third logo sends the cycle back to the first. The rotation
// is checked at most once a second and restarts when the duration changes.
// Times are 64-bit tick counts, which do not wrap.

#include "Common/Qxlib/containers/qxsmartptr.h"
#include "Common/Qxlib/utils/gui/qxlibpictures.h"
#include "display/displaymodule.h"
#include "platform/gui/extctrls.h"

#include <cstdint>
#include <optional>

class TDisplayBitmap : public TDisplayModule {
public:
    // Display types: 0 a picture file; any other value but these two a data
    // image key.
    static constexpr int MakerLogoType = 1000;
    static constexpr int UserLogosType = 1002;
    static constexpr uint64_t LogoCheckIntervalMs = 1000;

    TDisplayBitmap();
    ~TDisplayBitmap() override;

    WideString GetKindName() const override { return u"IMAGE"; }
    WideString GetDescription() override;
    void AttachTo(platform::TWinControl* parent) override;
    void ShowModule() override;
    void EditParameters() override;
    void ReadSection(TQXDbParameters& section) override;
    bool WriteSection(TQXDbParameters& section) override;
    void MoveBy(int dx, int dy) override;
    void Rescale(int oldWidth, int newWidth, int oldHeight, int newHeight) override;
    void RefreshContent() override;

    virtual void PaintImage();
    virtual void PaintDataImage();
    virtual void PaintPicture();
    virtual void InvalidateImage();
    virtual void PaintMakerLogo();
    virtual void RotateUserLogo();
    virtual void PaintUserLogo();

    // The settings the module's dialog edits.
    int DisplayType = 0;
    // Stretch the picture to the box; the maker logo: a framed white box behind it.
    bool Stretch = false;
    int AlignHorz = 0; // 0 left, 1 centre, 2 right
    int AlignVert = 0; // 0 top, 1 centre, 2 bottom
    // Relative to the start folder.
    WideString PictureFile;

    platform::TPaintBox* PaintBox() const { return PaintBoxControl.get(); }
    TQXBitmap* Picture() const { return PictureBitmap.get(); }
    const WideString& LoadedFileName() const { return LoadedFile; }
    int CurrentLogo() const { return LogoIndex; }
    int DataImage() const { return DataImageIndex; }

private:
    // Loads the file into the picture when it names one (emptied first).
    void LoadShownFile(const WideString& name);
    // The top-left corner of a picture of w x h in the box by the alignment.
    int AlignedX(int w) const;
    int AlignedY(int h) const;

    SmartPtr<TQXBitmap> PictureBitmap;
    SmartPtr<platform::TPaintBox> PaintBoxControl;
    uint64_t NextLogoCheck = 0;
    WideString LoadedFile;
    uint64_t LogoDeadline = 0;
    int LogoIndex = 0;
    std::optional<int> LogoDuration;
    int DataImageIndex = -1;
};
