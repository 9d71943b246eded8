/*
 * Adapts the process-wide mediator to the display's interface and the main window to the
 * mediator's. Each TProgramDisplayMediator call fetches the mediator afresh through Mediator() and
 * forwards to it. Grid cell text is the exception: it goes to the owned TMediatorCells, which also
 * keeps the flag pictures. TMainFormMediatorDisplay answers from MainForm's module list and gives
 * empty answers when no main window exists. RegisterMediatorServices installs a static display, a
 * bib-number popup and a maker for the adapter, so the adapter is built on demand and deletes the
 * mediator when it is destroyed.
 */
#include "app/programmediator.h"

#include "Common/Qxlib/comm/qxlibclientsocket.h"
#include "Common/Qxlib/dialogs/qxdialogedit.h"
#include "app/dialogmediatorparameters.h"
#include "app/mainform.h"
#include "display/cells/mediatorcells.h"
#include "display/displaygrid.h"

// The cells read the process's mediator on every call, as this adapter does.
TProgramDisplayMediator::TProgramDisplayMediator() : cells_(std::make_unique<TMediatorCells>()) {
    // The result is discarded: the call only reaches the mediator once at construction, before any
    // forwarded call.
    GetMediator();
}

// The cells go first: they give the mediator's flag-cache hook back.
TProgramDisplayMediator::~TProgramDisplayMediator() {
    cells_.reset();
    DeleteMediator();
}

// Only the program adapter holds flag pictures; TMainFormMediatorDisplay::ClearFlagCache reaches
// this through a dynamic_cast.
void TProgramDisplayMediator::ClearFlagCache() { cells_->ClearFlagCache(); }

// ------------------------------------------------------------ modules' content

WideString TProgramDisplayMediator::GetTextContentValue(int key) {
    return Mediator().GetTextContentValue(key);
}

void TProgramDisplayMediator::GetTextContentKeys(std::map<int, WideString>& keys) {
    Mediator().GetTextContentKeys(keys);
}

void TProgramDisplayMediator::ClearDisplayCache() { Mediator().ClearDisplayCache(); }

// ------------------------------------------------------------ grids

void TProgramDisplayMediator::GetGridContentKeys(std::map<int, WideString>& keys) {
    Mediator().GetGridContentKeys(keys);
}

void TProgramDisplayMediator::SetGridRowsPerPage(int kind, int rows) {
    Mediator().SetGridRowsPerPage(kind, rows);
}

int TProgramDisplayMediator::GetLayoutVersion() { return Mediator().GetLayoutVersion(); }

int TProgramDisplayMediator::GetContentVersion(int kind) {
    return Mediator().GetContentVersion(kind);
}

bool TProgramDisplayMediator::IsGridScrolled(int kind) { return Mediator().IsGridScrolled(kind); }

int TProgramDisplayMediator::GetGridRowCount(int kind) { return Mediator().GetGridRowCount(kind); }

int TProgramDisplayMediator::GetZoneCount(int kind) { return Mediator().GetZoneCount(kind); }

int TProgramDisplayMediator::GetZoneWidth(int kind, int zone) {
    return Mediator().GetZoneWidth(kind, zone);
}

int TProgramDisplayMediator::GetZoneAlign(int kind, int zone) {
    return Mediator().GetZoneAlign(kind, zone);
}

bool TProgramDisplayMediator::IsRankZone(int kind, int zone) {
    return Mediator().IsRankZone(kind, zone);
}

bool TProgramDisplayMediator::IsBibZone(int kind, int zone) {
    return Mediator().IsBibZone(kind, zone);
}

WideString TProgramDisplayMediator::GetGridHeaderText(int kind, int zone,
                                                      const platform::TRect& rect,
                                                      platform::TCanvas& canvas) {
    (void)rect, (void)canvas;
    // Header text depends only on kind and zone, so the rect and canvas are dropped before
    // forwarding.
    return Mediator().GetGridHeaderText(kind, zone);
}

WideString TProgramDisplayMediator::GetGridCellText(int kind, int zone, int row,
                                                    const platform::TRect& rect,
                                                    platform::TCanvas& canvas) {
    // This is the one grid call not forwarded to the mediator: TMediatorCells receives the cell's
    // rect and canvas as well as its coordinates.
    return cells_->GetGridCellText(kind, zone, row, rect, canvas);
}

// ------------------------------------------------------------ window and loop

bool TProgramDisplayMediator::IsLiveConnected() {
    TQXClientSocket* socket = Mediator().GetLiveSocket();
    // With no live socket the answer is false, and the short-circuit keeps a null socket from
    // being dereferenced.
    return socket && socket->IsConnected();
}

void TProgramDisplayMediator::SetEventDirectoryAndServer(const WideString& folder,
                                                         const WideString& host) {
    Mediator().SetEventDirectoryAndServer(folder, host);
}

WideString TProgramDisplayMediator::GetEventDirectory() { return Mediator().GetEventDirectory(); }

WideString TProgramDisplayMediator::GetServerHost() { return Mediator().GetServerHost(); }

void TProgramDisplayMediator::SetPaging(int maxPage, int firstPageMs, int otherPagesMs) {
    Mediator().SetPaging(maxPage, firstPageMs, otherPagesMs);
}

void TProgramDisplayMediator::GetPaging(int& maxPage, int& firstPageMs, int& otherPagesMs) {
    Mediator().GetPaging(maxPage, firstPageMs, otherPagesMs);
}

void TProgramDisplayMediator::SetSpeakerMode(bool on) { Mediator().SetSpeakerMode(on); }

bool TProgramDisplayMediator::IsSpeakerMode() { return Mediator().IsSpeakerMode(); }

void TProgramDisplayMediator::Tick() { Mediator().Tick(); }

void TProgramDisplayMediator::HandleKey(int key) { Mediator().HandleKey(key); }

void TProgramDisplayMediator::ShowParametersDialog() { Mediator().ShowParametersDialog(); }

// ------------------------------------------------------------ the main window

namespace {

// Module indexes are 1-based, valid from 1 to Count(): with three modules, 0 and 4 give nullptr
// and 3 gives Get(3); a missing MainForm also gives nullptr.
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
    // An out-of-range index hands nullptr to GetModuleKind; the answer is true only when the kind
    // it returns is dmkGrid.
    return GetModuleKind(ModuleAt(index)) == dmkGrid;
}

void TMainFormMediatorDisplay::CenterGridOnRow(int index, int row) {
    // A null module or one that is not a TDisplayGrid fails the cast, so nothing is centred.
    if (auto* grid = dynamic_cast<TDisplayGrid*>(ModuleAt(index)))
        grid->CenterOnRow(row);
}

int TMainFormMediatorDisplay::RunParametersDialog(const WideString& title,
                                                  WideString& flagsDirectory) {
    return RunMediatorParametersDialog(title, flagsDirectory);
}

void TMainFormMediatorDisplay::ClearFlagCache() {
    // Returns before calling GetDisplayMediator when none exists; the cast then skips any display
    // mediator that is not this program's adapter.
    if (!DisplayMediatorExists())
        return;
    if (auto* program = dynamic_cast<TProgramDisplayMediator*>(GetDisplayMediator()))
        program->ClearFlagCache();
}

// ------------------------------------------------------------ registration

void RegisterMediatorServices() {
    // Static so the pointer handed to SetMediatorDisplay stays valid for the whole process;
    // calling this again registers the same object.
    static TMainFormMediatorDisplay display;
    SetMediatorDisplay(&display);
    SetBibNumberPopup([](int& value, const WideString& caption, int initialValue) {
        return InputNumberDefaultRange(value, caption, initialValue, 0, 0);
    });
    // Each call makes a new adapter, which owns its own cells and deletes the mediator when it is
    // destroyed.
    SetDisplayMediatorMaker([] { return std::make_unique<TProgramDisplayMediator>(); });
}
