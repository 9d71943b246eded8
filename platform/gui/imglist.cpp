/*
 * Pictures are stored as PNG images in a vector, so an index is a position that shifts down when
 * an earlier picture is deleted. A bad index gives null, false or no drawing.
 */
#include "platform/gui/imglist.h"

namespace platform {

int TImageList::Add(const TGraphic& picture) {
    images_.emplace_back();
    images_.back().Assign(picture);
    return Count() - 1;
}

void TImageList::Delete(int index) {
    if (index >= 0 && index < Count())
        images_.erase(images_.begin() + index);
}

const TPngImage* TImageList::Picture(int index) const {
    return index >= 0 && index < Count() ? &images_[index] : nullptr;
}

bool TImageList::GetBitmap(int index, TBitmap& out) const {
    const TPngImage* p = Picture(index);
    if (!p)
        return false;
    out.Assign(*p);
    return true;
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const {
    const TPngImage* p = Picture(index);
    if (!canvas || !p)
        return;
    // A disabled picture is drawn in grey at opacity 127 of 255, about half.
    canvas->DrawGraphic(Bounds(x, y, p->Width(), p->Height()), *p, enabled ? 255 : 127, !enabled);
}

} // namespace platform
