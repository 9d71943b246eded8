/*
 * Keeps one display mediator per process, made on first request through an optional factory and
 * dropped by DeleteDisplayMediator. Most queries pass straight to TMediator's function of the same
 * name. The text and grid-cell defaults return empty strings, and the event folder, server and
 * paging values are only stored and read back.
 */
#include "display/displaymediator.h"

#include "mediator/mediator.h"

#include <utility>

namespace {

// Function-local statics are created on first use, so neither depends on the order of static
// initialisation.
TDisplayMediatorMaker& Maker() {
    static TDisplayMediatorMaker maker;
    return maker;
}

std::unique_ptr<TDisplayMediator>& Instance() {
    static std::unique_ptr<TDisplayMediator> instance;
    return instance;
}

} // namespace

// The defaults know no text content: every key gives an empty string and no keys are added.
WideString TDisplayMediator::GetTextContentValue(int key) { return (void)key, WideString(); }

void TDisplayMediator::GetTextContentKeys(std::map<int, WideString>& keys) { (void)keys; }

void TDisplayMediator::GetBitmapContentKeys(std::map<int, WideString>& keys) {
    TMediator::GetBitmapContentKeys(keys);
}

int TDisplayMediator::GetBitmapContentVersion() { return TMediator::GetBitmapContentVersion(); }

WideString TDisplayMediator::GetBitmapContentValue(int key) {
    return TMediator::GetBitmapContentValue(key);
}

bool TDisplayMediator::IsGridVisible() { return TMediator::IsGridVisible(); }

bool TDisplayMediator::IsGridScrolledHorizontally() {
    return TMediator::IsGridScrolledHorizontally();
}

WideString TDisplayMediator::GetGridHeaderText(int kind, int zone, const platform::TRect& rect,
                                               platform::TCanvas& canvas) {
    (void)kind, (void)zone, (void)rect, (void)canvas;
    return WideString();
}

WideString TDisplayMediator::GetGridCellText(int kind, int zone, int row,
                                             const platform::TRect& rect,
                                             platform::TCanvas& canvas) {
    (void)kind, (void)zone, (void)row, (void)rect, (void)canvas;
    return WideString();
}

WideString TDisplayMediator::GetProgramName() { return TMediator::GetProgramName(); }

WideString TDisplayMediator::GetProductName() { return TMediator::GetProductName(); }

WideString TDisplayMediator::GetDefaultEventDirectory() {
    return TMediator::GetDefaultEventDirectory();
}

bool TDisplayMediator::HasServerSetting() { return TMediator::HasServerSetting(); }

// Only stored here; nothing else in this file reads them.
void TDisplayMediator::SetEventDirectoryAndServer(const WideString& folder,
                                                  const WideString& host) {
    eventDirectory_ = folder;
    serverHost_ = host;
}

void TDisplayMediator::SetPaging(int maxPage, int firstPageMs, int otherPagesMs) {
    maxPage_ = maxPage;
    firstPageMs_ = firstPageMs;
    otherPagesMs_ = otherPagesMs;
}

void TDisplayMediator::GetPaging(int& maxPage, int& firstPageMs, int& otherPagesMs) {
    maxPage = maxPage_;
    firstPageMs = firstPageMs_;
    otherPagesMs = otherPagesMs_;
}

// Returns the previous maker. An instance already made is not replaced until
// DeleteDisplayMediator.
TDisplayMediatorMaker SetDisplayMediatorMaker(TDisplayMediatorMaker maker) {
    return std::exchange(Maker(), std::move(maker));
}

TDisplayMediator* GetDisplayMediator() {
    auto& instance = Instance();
    if (!instance) {
        // A maker that is unset or returns null gives the default TDisplayMediator, so a non-null
        // pointer is always returned.
        if (Maker())
            instance = Maker()();
        if (!instance)
            instance = std::make_unique<TDisplayMediator>();
    }
    return instance.get();
}

void DeleteDisplayMediator() { Instance().reset(); }

bool DisplayMediatorExists() { return Instance() != nullptr; }
