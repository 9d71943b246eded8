/*
 * Keeps one registered progress-box maker in a function-local static and builds boxes from it,
 * falling back to a box whose calls do nothing.
 */
#include "import/importprogress.h"

#include <utility>

namespace {

class TSilentProgress : public TImportProgress {
public:
    void SetCaption(const WideString&) override {}
    void Show() override {}
    void SetMax(int) override {}
    void SetPosition(int) override {}
    void Close() override {}
};

TImportProgressMaker& Maker() {
    static TImportProgressMaker maker;
    return maker;
}

} // namespace

TImportProgressMaker SetImportProgressMaker(TImportProgressMaker maker) {
    return std::exchange(Maker(), std::move(maker));
}

std::unique_ptr<TImportProgress> MakeImportProgress() {
    // An empty maker, or one that returns null, also gets the silent box, so callers never receive
    // null.
    if (const TImportProgressMaker& maker = Maker()) {
        if (std::unique_ptr<TImportProgress> box = maker())
            return box;
    }
    return std::make_unique<TSilentProgress>();
}
