#pragma once
// A scripted display mediator: answers texts and data images from maps the
// test fills, and records the window's calls (ticks, keys, settings). The
// guard registers its maker while it lives and deletes the mediator made.

#include "display/displaymediator.h"

#include <functional>
#include <map>
#include <stdexcept>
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
