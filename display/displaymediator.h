#pragma once
// What the display window and its modules ask of the display mediator: the
// texts behind content keys, the data images, the window's settings handed
// over at start, the 100 ms tick and the operator's keys.
//
// The mediator lives above nothing of the display, so the display declares
// the calls it makes here and the mediator implements them; its maker is
// registered at start-up (SetDisplayMediatorMaker). Every answer of this base
// class is neutral (no text, no picture, nothing loaded), which is also what
// the program shows while no mediator is registered. Tests register a
// scripted one. What never depends on the event (the program's identity, the
// default events folder, the data images the program has none of, a grid
// always shown and never scrolled sideways) is the mediator's own answer
// here, so the program's adapter has nothing to forward for it.

#include "platform/core/text.h"
#include "platform/gui/graphics.h"
#include "platform/gui/types.h"

#include <functional>
#include <map>
#include <memory>

// The page durations of a ranking while the settings hold none.
constexpr int kFirstPageDefaultMs = 25000;
constexpr int kOtherPagesDefaultMs = 20000;

class TDisplayMediator {
public:
    virtual ~TDisplayMediator() = default;

    // ---- content of text, shape and image modules
    // The current text behind a text content key; empty for an unknown key.
    virtual WideString GetTextContentValue(int key);
    // Key to caption of every text content the module dialogs offer.
    virtual void GetTextContentKeys(std::map<int, WideString>& keys);
    // Key to caption of every data image; empty here and in the program.
    virtual void GetBitmapContentKeys(std::map<int, WideString>& keys);
    // The picture number of the data images; 0.
    virtual int GetBitmapContentVersion();
    // The picture file of a data image key; empty.
    virtual WideString GetBitmapContentValue(int key);
    // Forgets the pictures and row counts kept for the modules of the
    // previous model; called after a model load.
    virtual void ClearDisplayCache() {}

    // ---- content of grid modules (kinds 0 to 4: ranking, last finished,
    // running, at start, start list). The neutral answers give a grid no
    // columns and no rows.
    // Kind to caption of every grid content the grid dialog offers.
    virtual void GetGridContentKeys(std::map<int, WideString>& keys) { (void)keys; }
    // A grid reports the data rows it shows on every refresh.
    virtual void SetGridRowsPerPage(int kind, int rows) { (void)kind, (void)rows; }
    // A grid re-fits its columns when this changes.
    virtual int GetLayoutVersion() { return 0; }
    // A grid of the kind repaints when this changes.
    virtual int GetContentVersion(int kind) { return (void)kind, 0; }
    virtual bool IsGridVisible();
    // Speaker mode: the grid holds every row and scrolls.
    virtual bool IsGridScrolled(int kind) { return (void)kind, false; }
    virtual bool IsGridScrolledHorizontally();
    // The rows of a scrolled grid.
    virtual int GetGridRowCount(int kind) { return (void)kind, 0; }
    // Columns ("zones", numbered from 1): count, width weight, alignment
    // (0 left, 1 centred, 2 right).
    virtual int GetZoneCount(int kind) { return (void)kind, 0; }
    virtual int GetZoneWidth(int kind, int zone) { return (void)kind, (void)zone, 0; }
    virtual int GetZoneAlign(int kind, int zone) { return (void)kind, (void)zone, 0; }
    // Whether the column's cells are drawn as framed rank or bib boxes.
    virtual bool IsRankZone(int kind, int zone) { return (void)kind, (void)zone, false; }
    virtual bool IsBibZone(int kind, int zone) { return (void)kind, (void)zone, false; }
    // The header of a column; "BREAK" leaves the title cell undrawn.
    virtual WideString GetGridHeaderText(int kind, int zone, const platform::TRect& rect,
                                         platform::TCanvas& canvas);
    // The text of a data cell (row from 1 among the data rows). The answer
    // may set the canvas font and brush the grid then draws the text with;
    // "BREAK" means the cell was drawn whole here (a nation flag).
    virtual WideString GetGridCellText(int kind, int zone, int row, const platform::TRect& rect,
                                       platform::TCanvas& canvas);

    // ---- the main window's settings and loop
    virtual WideString GetProgramName();
    // The product's short name and the folder of events used when none is
    // set.
    virtual WideString GetProductName();
    virtual WideString GetDefaultEventDirectory();
    // Whether the timing computer's host is a setting of the display.
    virtual bool HasServerSetting();
    // Whether the live link to the timing computer is up.
    virtual bool IsLiveConnected() { return false; }
    // Stores both and opens the event database of the folder.
    virtual void SetEventDirectoryAndServer(const WideString& folder, const WideString& host);
    virtual WideString GetEventDirectory() { return eventDirectory_; }
    virtual WideString GetServerHost() { return serverHost_; }
    virtual void SetPaging(int maxPage, int firstPageMs, int otherPagesMs);
    virtual void GetPaging(int& maxPage, int& firstPageMs, int& otherPagesMs);
    virtual void SetSpeakerMode(bool on) { speakerMode_ = on; }
    virtual bool IsSpeakerMode() { return speakerMode_; }
    // One pass of the loop: database, live lines, rankings, pages.
    virtual void Tick() {}
    // The operator's keys: 9 Tab, 33 PgUp, 34 PgDn, 114 F3, 116 F5.
    virtual void HandleKey(int key) { (void)key; }
    // The setup dialog, modal.
    virtual void ShowParametersDialog() {}

private:
    WideString eventDirectory_, serverHost_;
    int maxPage_ = 0, firstPageMs_ = kFirstPageDefaultMs, otherPagesMs_ = kOtherPagesDefaultMs;
    bool speakerMode_ = false;
};

using TDisplayMediatorMaker = std::function<std::unique_ptr<TDisplayMediator>()>;
// Registers the maker of the mediator (an empty one unregisters: the neutral
// mediator above is made). Returns the previous maker.
TDisplayMediatorMaker SetDisplayMediatorMaker(TDisplayMediatorMaker maker);

// The one mediator of the process, made by the registered maker on first use.
TDisplayMediator* GetDisplayMediator();
// Deletes it; the next GetDisplayMediator makes a new one.
void DeleteDisplayMediator();
// Whether one exists now (a test checks what happened before the first call).
bool DisplayMediatorExists();
