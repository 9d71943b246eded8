#include "app/programmediator.h"

#include "Common/Qxlib/dialogs/qxdialogedit.h"
#include "app/mainform.h"

TProgramDisplayMediator::TProgramDisplayMediator() : mediator_(*GetMediator()) {}

TProgramDisplayMediator::~TProgramDisplayMediator() { DeleteMediator(); }

// ------------------------------------------------------------ modules' content

WideString TProgramDisplayMediator::GetTextContentValue(int key) {
    return mediator_.GetTextContentValue(key);
}

void TProgramDisplayMediator::GetTextContentKeys(std::map<int, WideString>& keys) {
    mediator_.GetTextContentKeys(keys);
}

void TProgramDisplayMediator::GetBitmapContentKeys(std::map<int, WideString>& keys) {
    mediator_.GetBitmapContentKeys(keys);
}

int TProgramDisplayMediator::GetBitmapContentVersion() {
    return mediator_.GetBitmapContentVersion();
}

WideString TProgramDisplayMediator::GetBitmapContentValue(int key) {
    return mediator_.GetBitmapContentValue(key);
}

void TProgramDisplayMediator::ClearDisplayCache() { mediator_.ClearDisplayCache(); }

// ------------------------------------------------------------ grids

void TProgramDisplayMediator::GetGridContentKeys(std::map<int, WideString>& keys) {
    mediator_.GetGridContentKeys(keys);
}

void TProgramDisplayMediator::SetGridRowsPerPage(int kind, int rows) {
    mediator_.SetGridRowsPerPage(kind, rows);
}

int TProgramDisplayMediator::GetLayoutVersion() { return mediator_.GetLayoutVersion(); }

int TProgramDisplayMediator::GetContentVersion(int kind) {
    return mediator_.GetContentVersion(kind);
}

bool TProgramDisplayMediator::IsGridVisible() { return mediator_.IsGridVisible(); }

bool TProgramDisplayMediator::IsGridScrolled(int kind) { return mediator_.IsGridScrolled(kind); }

bool TProgramDisplayMediator::IsGridScrolledHorizontally() {
    return mediator_.IsGridScrolledHorizontally();
}

int TProgramDisplayMediator::GetGridRowCount(int kind) { return mediator_.GetGridRowCount(kind); }

int TProgramDisplayMediator::GetZoneCount(int kind) { return mediator_.GetZoneCount(kind); }

int TProgramDisplayMediator::GetZoneWidth(int kind, int zone) {
    return mediator_.GetZoneWidth(kind, zone);
}

int TProgramDisplayMediator::GetZoneAlign(int kind, int zone) {
    return mediator_.GetZoneAlign(kind, zone);
}

bool TProgramDisplayMediator::IsRankZone(int kind, int zone) {
    return mediator_.IsRankZone(kind, zone);
}

bool TProgramDisplayMediator::IsBibZone(int kind, int zone) {
    return mediator_.IsBibZone(kind, zone);
}

WideString TProgramDisplayMediator::GetGridHeaderText(int kind, int zone,
                                                      const platform::TRect& rect,
                                                      platform::TCanvas& canvas) {
    (void)rect, (void)canvas;
    return mediator_.GetGridHeaderText(kind, zone);
}

WideString TProgramDisplayMediator::GetGridCellText(int kind, int zone, int row,
                                                    const platform::TRect& rect,
                                                    platform::TCanvas& canvas) {
    return TDisplayMediator::GetGridCellText(kind, zone, row, rect, canvas);
}

// ------------------------------------------------------------ window and loop

WideString TProgramDisplayMediator::GetProgramName() { return mediator_.GetProgramName(); }

void TProgramDisplayMediator::SetEventDirectoryAndServer(const WideString& folder,
                                                         const WideString& host) {
    mediator_.SetEventDirectoryAndServer(folder, host);
}

WideString TProgramDisplayMediator::GetEventDirectory() { return mediator_.GetEventDirectory(); }

WideString TProgramDisplayMediator::GetServerHost() { return mediator_.GetServerHost(); }

void TProgramDisplayMediator::SetPaging(int maxPage, int firstPageMs, int otherPagesMs) {
    mediator_.SetPaging(maxPage, firstPageMs, otherPagesMs);
}

void TProgramDisplayMediator::GetPaging(int& maxPage, int& firstPageMs, int& otherPagesMs) {
    mediator_.GetPaging(maxPage, firstPageMs, otherPagesMs);
}

void TProgramDisplayMediator::SetSpeakerMode(bool on) { mediator_.SetSpeakerMode(on); }

bool TProgramDisplayMediator::IsSpeakerMode() { return mediator_.IsSpeakerMode(); }

void TProgramDisplayMediator::Tick() { mediator_.Tick(); }

void TProgramDisplayMediator::HandleKey(int key) { mediator_.HandleKey(key); }

void TProgramDisplayMediator::ShowParametersDialog() { mediator_.ShowParametersDialog(); }

// ------------------------------------------------------------ the main window

namespace {

TDisplayModule* ModuleAt(int index) {
    if (!MainForm || index < 1 || index > MainForm->GetModuleList()->Count())
        return nullptr;
    return MainForm->GetModuleList()->Get(index);
}

} // namespace

int TMainFormMediatorDisplay::GetModuleCount() {
    return MainForm ? MainForm->GetModuleList()->Count() : 0;
}

WideString TMainFormMediatorDisplay::GetModuleDescription(int index) {
    TDisplayModule* module = ModuleAt(index);
    return module ? module->GetDescription() : WideString();
}

bool TMainFormMediatorDisplay::IsGridModule(int index) {
    TDisplayModule* module = ModuleAt(index);
    return module && module->GetKindName() == u"GRID";
}

// The display has no grid module yet: nothing to centre.
void TMainFormMediatorDisplay::CenterGridOnRow(int index, int row) { (void)index, (void)row; }

// No setup dialog yet: nothing changes.
int TMainFormMediatorDisplay::RunParametersDialog(const WideString& title,
                                                  WideString& flagsDirectory) {
    (void)title, (void)flagsDirectory;
    return 0;
}

// No grid keeps flag pictures yet.
void TMainFormMediatorDisplay::ClearFlagCache() {}

// ------------------------------------------------------------ registration

void RegisterMediatorServices() {
    static TMainFormMediatorDisplay display;
    SetMediatorDisplay(&display);
    SetBibNumberPopup([](int& value, const WideString& caption, int initialValue) {
        return InputNumberDefaultRange(value, caption, initialValue, 0, 0);
    });
    SetDisplayMediatorMaker([] { return std::make_unique<TProgramDisplayMediator>(); });
}
