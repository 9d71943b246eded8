#pragma once
// A stand-in for the desktop's link opener: records the links it is handed
// instead of starting a browser, registered while it lives.

#include "platform/gui/desktop.h"

#include <string>
#include <vector>

class RecordingLinkOpener : public platform::TLinkOpener {
public:
    RecordingLinkOpener() : previous_(platform::SetLinkOpener(this)) {}
    ~RecordingLinkOpener() override { platform::SetLinkOpener(previous_); }
    RecordingLinkOpener(const RecordingLinkOpener&) = delete;
    RecordingLinkOpener& operator=(const RecordingLinkOpener&) = delete;

    bool Open(const std::string& url) override {
        opened.push_back(url);
        return answer;
    }

    std::vector<std::string> opened;
    bool answer = true; // what the desktop answers

private:
    platform::TLinkOpener* previous_;
};
