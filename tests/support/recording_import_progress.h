#pragma once
// A recording stand-in for the importers' progress box: registered as the
// maker while it lives, it logs what every box it made was asked, in order
// ("caption <text>", "show", "max <n>", "pos <n>", "close", "destroyed").

#include "import/importprogress.h"

#include <memory>
#include <string>
#include <vector>

class RecordingImportProgress {
public:
    RecordingImportProgress() {
        previous_ = SetImportProgressMaker([this] { return std::make_unique<Box>(*this); });
    }
    ~RecordingImportProgress() { SetImportProgressMaker(previous_); }
    RecordingImportProgress(const RecordingImportProgress&) = delete;
    RecordingImportProgress& operator=(const RecordingImportProgress&) = delete;

    // The positions set, in order.
    std::vector<int> Positions() const {
        std::vector<int> positions;
        for (const std::string& entry : log)
            if (entry.rfind("pos ", 0) == 0)
                positions.push_back(std::stoi(entry.substr(4)));
        return positions;
    }
    bool Has(const std::string& entry) const {
        for (const std::string& e : log)
            if (e == entry)
                return true;
        return false;
    }

    std::vector<std::string> log;
    std::vector<WideString> captions;
    int made = 0;

private:
    class Box : public TImportProgress {
    public:
        explicit Box(RecordingImportProgress& owner) : owner_(owner) { ++owner_.made; }
        ~Box() override { owner_.log.push_back("destroyed"); }
        void SetCaption(const WideString& caption) override {
            owner_.captions.push_back(caption);
            owner_.log.push_back("caption " + platform::Utf16ToUtf8(caption));
        }
        void Show() override { owner_.log.push_back("show"); }
        void SetMax(int max) override { owner_.log.push_back("max " + std::to_string(max)); }
        void SetPosition(int position) override {
            owner_.log.push_back("pos " + std::to_string(position));
        }
        void Close() override { owner_.log.push_back("close"); }

    private:
        RecordingImportProgress& owner_;
    };

    TImportProgressMaker previous_;
};
