#pragma once
// The program's mediator as the display window and its modules see it, and
// the display window as the mediator sees it.
//
// The display declares what it asks (TDisplayMediator) and the mediator what
// it needs of the screen (TMediatorDisplay, the bib popup). The program joins
// them here: TProgramDisplayMediator forwards the display's calls that depend
// on the event to the process's TMediator (what does not, the base already
// answers from the mediator), whose life it spans (made with the adapter,
// deleted with it when the main window ends); TMainFormMediatorDisplay answers the mediator from
// the main window's module list. RegisterMediatorServices registers all three at start-up, before
// the main window asks for the mediator.

#include "display/displaymediator.h"
#include "mediator/mediator.h"

#include <memory>

class TMediatorCells;

class TProgramDisplayMediator : public TDisplayMediator {
public:
    TProgramDisplayMediator();
    // Deletes the mediator (and the event context with it).
    ~TProgramDisplayMediator() override;
    TProgramDisplayMediator(const TProgramDisplayMediator&) = delete;
    TProgramDisplayMediator& operator=(const TProgramDisplayMediator&) = delete;

    WideString GetTextContentValue(int key) override;
    void GetTextContentKeys(std::map<int, WideString>& keys) override;
    void ClearDisplayCache() override;

    void GetGridContentKeys(std::map<int, WideString>& keys) override;
    void SetGridRowsPerPage(int kind, int rows) override;
    int GetLayoutVersion() override;
    int GetContentVersion(int kind) override;
    bool IsGridScrolled(int kind) override;
    int GetGridRowCount(int kind) override;
    int GetZoneCount(int kind) override;
    int GetZoneWidth(int kind, int zone) override;
    int GetZoneAlign(int kind, int zone) override;
    bool IsRankZone(int kind, int zone) override;
    bool IsBibZone(int kind, int zone) override;
    WideString GetGridHeaderText(int kind, int zone, const platform::TRect& rect,
                                 platform::TCanvas& canvas) override;
    WideString GetGridCellText(int kind, int zone, int row, const platform::TRect& rect,
                               platform::TCanvas& canvas) override;

    bool IsLiveConnected() override;
    void SetEventDirectoryAndServer(const WideString& folder, const WideString& host) override;
    WideString GetEventDirectory() override;
    WideString GetServerHost() override;
    void SetPaging(int maxPage, int firstPageMs, int otherPagesMs) override;
    void GetPaging(int& maxPage, int& firstPageMs, int& otherPagesMs) override;
    void SetSpeakerMode(bool on) override;
    bool IsSpeakerMode() override;
    void Tick() override;
    void HandleKey(int key) override;
    void ShowParametersDialog() override;

    // Forgets the flag pictures the grid cells keep.
    void ClearFlagCache();

private:
    // Asked for on every call rather than kept: the mediator is the
    // process's, and a reference would outlive a DeleteMediator.
    static TMediator& Mediator() { return *GetMediator(); }
    // The grid cells, with their flag pictures.
    std::unique_ptr<TMediatorCells> cells_;
};

// The main window (the global MainForm) as the mediator reaches it; without a
// main window it has no modules.
class TMainFormMediatorDisplay : public TMediatorDisplay {
public:
    int GetModuleCount() override;
    WideString GetModuleDescription(int index) override;
    bool IsGridModule(int index) override;
    void CenterGridOnRow(int index, int row) override;
    int RunParametersDialog(const WideString& title, WideString& flagsDirectory) override;
    void ClearFlagCache() override;
};

// Registers the display mediator's maker, the main window as the mediator's
// display, and the screen-centred number popup as its bib popup.
void RegisterMediatorServices();
