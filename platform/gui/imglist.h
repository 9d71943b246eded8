#pragma once
// A list of pictures of one size with their transparency, drawn by index.

#include "platform/gui/controls.h"

#include <vector>

namespace platform {

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner) : TComponent(owner) {}

    int Width() const { return width_; }
    void SetWidth(int w) { width_ = w; }
    int Height() const { return height_; }
    void SetHeight(int h) { height_ = h; }
    int Count() const { return static_cast<int>(images_.size()); }

    // Appends a copy of the picture; answers its index.
    int Add(const TGraphic& picture);
    void Delete(int index);
    void Clear() { images_.clear(); }
    // The picture at the index, or null.
    const TPngImage* Picture(int index) const;
    // Copies the picture (on the bitmap's brush colour); false for a bad index.
    bool GetBitmap(int index, TBitmap& out) const;
    // Draws the picture at (x, y); a disabled one half faded and grey.
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;

private:
    int width_ = 16, height_ = 16;
    std::vector<TPngImage> images_;
};

// The PNG pack's image list is the same list here.
using TPngImageList = TImageList;

} // namespace platform
