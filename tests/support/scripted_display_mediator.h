#pragma once
// A scripted display mediator: answers texts and data images from maps the
// test fills, and records the window's calls (ticks, keys, settings). The
// guard registers its maker while it lives and deletes the mediator made.
//
// Grid answers come from the grid maps: zones per kind, header and cell
// texts ("BREAK" included), a font colour a cell sets on the canvas as the
// real cells do for leaders, and the counters and modes a grid follows. The
// rows each grid reports and the cells it asked for are recorded.

#include "display/displaymediator.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

class ScriptedDisplayMediator : public TDisplayMediator {
public:
    WideString GetTextContentValue(int key) override {
        auto found = texts.find(key);
        return found == texts.end() ? WideString() : found->second;
    }
    void GetTextContentKeys(std::map<int, WideString>& keys) override {
        for (const auto& [key, caption] : textKeys)
            keys[key] = caption;
    }
    void GetBitmapContentKeys(std::map<int, WideString>& keys) override {
        for (const auto& [key, caption] : bitmapKeys)
            keys[key] = caption;
    }
    int GetBitmapContentVersion() override { return bitmapVersion; }
    WideString GetBitmapContentValue(int key) override {
        auto found = bitmapFiles.find(key);
        return found == bitmapFiles.end() ? WideString() : found->second;
    }
    void ClearDisplayCache() override { ++cacheClears; }
    void Tick() override {
        ++ticks;
        if (onTick)
            onTick();
    }
    void HandleKey(int key) override { keys.push_back(key); }
    void ShowParametersDialog() override { ++parametersDialogs; }
    void SetEventDirectoryAndServer(const WideString& folder, const WideString& host) override {
        handOvers.push_back({folder, host});
        TDisplayMediator::SetEventDirectoryAndServer(folder, host);
    }
    WideString GetDefaultEventDirectory() override { return defaultEventDirectory; }
    bool IsLiveConnected() override { return liveConnected; }

    // ---- grids
    struct Zone {
        int width = 0;
        int align = 0;
        bool rank = false;
        bool bib = false;
    };
    void GetGridContentKeys(std::map<int, WideString>& keys) override {
        for (const auto& [key, caption] : gridKeys)
            keys[key] = caption;
    }
    void SetGridRowsPerPage(int kind, int rows) override { rowsPerPage[kind] = rows; }
    int GetLayoutVersion() override { return layoutVersion; }
    int GetContentVersion(int kind) override { return Find(contentVersions, kind, 0); }
    bool IsGridVisible() override { return gridVisible; }
    bool IsGridScrolled(int kind) override { return Find(scrolled, kind, false); }
    bool IsGridScrolledHorizontally() override { return scrolledHorizontally; }
    int GetGridRowCount(int kind) override { return Find(gridRowCounts, kind, 0); }
    int GetZoneCount(int kind) override {
        auto found = zones.find(kind);
        return found == zones.end() ? 0 : static_cast<int>(found->second.size());
    }
    int GetZoneWidth(int kind, int zone) override { return ZoneOf(kind, zone).width; }
    int GetZoneAlign(int kind, int zone) override { return ZoneOf(kind, zone).align; }
    bool IsRankZone(int kind, int zone) override { return ZoneOf(kind, zone).rank; }
    bool IsBibZone(int kind, int zone) override { return ZoneOf(kind, zone).bib; }
    WideString GetGridHeaderText(int kind, int zone, const platform::TRect& rect,
                                 platform::TCanvas& canvas) override {
        (void)rect, (void)canvas;
        ++headerCalls;
        return Find(headers, std::pair{kind, zone}, WideString());
    }
    WideString GetGridCellText(int kind, int zone, int row, const platform::TRect& rect,
                               platform::TCanvas& canvas) override {
        const auto cell = std::tuple{kind, zone, row};
        cellRects[cell] = rect;
        auto colour = cellFontColors.find(cell);
        if (colour != cellFontColors.end())
            canvas.Font.SetColor(colour->second);
        return Find(cells, cell, WideString());
    }

    std::map<int, WideString> gridKeys;
    std::map<int, std::vector<Zone>> zones;
    std::map<std::pair<int, int>, WideString> headers;              // (kind, zone)
    std::map<std::tuple<int, int, int>, WideString> cells;          // (kind, zone, row)
    std::map<std::tuple<int, int, int>, TColor> cellFontColors;     // set on the canvas
    std::map<std::tuple<int, int, int>, platform::TRect> cellRects; // as last asked
    std::map<int, int> contentVersions, gridRowCounts, rowsPerPage;
    std::map<int, bool> scrolled;
    int layoutVersion = 0;
    bool gridVisible = true;
    bool scrolledHorizontally = false;
    int headerCalls = 0;

    std::map<int, WideString> texts, textKeys, bitmapFiles, bitmapKeys;
    int bitmapVersion = 0;
    int cacheClears = 0;
    int ticks = 0;
    int parametersDialogs = 0;
    std::vector<int> keys;
    std::function<void()> onTick;
    // Every folder and host handed over, in order.
    std::vector<std::pair<WideString, WideString>> handOvers;
    WideString defaultEventDirectory = u"/default/Events/";
    bool liveConnected = false;

private:
    template <typename M, typename K, typename V>
    static V Find(const M& map, const K& key, V value) {
        auto found = map.find(key);
        return found == map.end() ? value : found->second;
    }
    Zone ZoneOf(int kind, int zone) const {
        auto found = zones.find(kind);
        if (found == zones.end() || zone < 1 || zone > static_cast<int>(found->second.size()))
            return {};
        return found->second[zone - 1];
    }
};

class ScriptedDisplayMediatorGuard {
public:
    // onMake runs when the window asks for the mediator the first time.
    explicit ScriptedDisplayMediatorGuard(std::function<void()> onMake = {}) {
        DeleteDisplayMediator();
        previous_ = SetDisplayMediatorMaker([onMake]() -> std::unique_ptr<TDisplayMediator> {
            if (onMake)
                onMake();
            return std::make_unique<ScriptedDisplayMediator>();
        });
    }
    ~ScriptedDisplayMediatorGuard() {
        DeleteDisplayMediator();
        SetDisplayMediatorMaker(previous_);
    }
    ScriptedDisplayMediatorGuard(const ScriptedDisplayMediatorGuard&) = delete;
    ScriptedDisplayMediatorGuard& operator=(const ScriptedDisplayMediatorGuard&) = delete;

    ScriptedDisplayMediator& Mediator() {
        return *static_cast<ScriptedDisplayMediator*>(GetDisplayMediator());
    }

private:
    TDisplayMediatorMaker previous_;
};
