#pragma once
// Downloading a package of nation-flag pictures from the maker's download
// server and unpacking it into the flags folder, where the grids find each
// nation's picture as the nation code followed by ".bmp".
//
// The command is the setup dialog's, built here without the dialog: the
// dialog hands over the package and the text of its flags folder field and
// shows what the view interface below is told (the folder text, the progress
// caption, the light, its own enabled state). Boxes go through the message
// boxes of the library.
//
// The download never loses what is there: the reply goes to a temporary file
// in the flags folder that replaces the package only once a complete 2xx
// reply is in, so a failed second download keeps the first package. It is
// bounded (connect, idle and total time-outs, and a cap on the package, an
// announced length over it refused before the body). Only names of the form
// of a nation code (1 to 16 letters, digits, "_" or "-", then ".bmp" in any
// case) are unpacked, flat into the folder, and the closing message says
// "downloaded and copied" only when at least one flag was.
//
// The transfer blocks its caller; the view's ProcessEvents runs with every
// progress report (at least every few tens of milliseconds), so the display
// keeps refreshing meanwhile.

#include "platform/core/text.h"

#include <cstdint>
#include <string_view>

// Where the packages come from and how long a transfer may take; registered
// once at start-up from the program's settings.
struct TFlagsDownloadSettings {
    // The download server: scheme, host and an optional folder
    // ("https://downloads.example.org"); empty: nothing is downloaded.
    AnsiString Server;
    int ConnectTimeoutMs = 4500;
    int IdleTimeoutMs = 15000;
    int TotalTimeoutMs = 10 * 60 * 1000;
    int64_t MaxPackageBytes = int64_t{64} << 20;
};

void SetFlagsDownloadSettings(const TFlagsDownloadSettings& settings);
const TFlagsDownloadSettings& GetFlagsDownloadSettings();

// One package of the menu.
struct TFlagsPackage {
    const char* Name;       // the menu caption and the local file name
    const char* ServerPath; // its path on the download server
    // A flags folder that cannot be made is reported with its own box;
    // otherwise as a failed download.
    bool FolderErrorBox;
};

// The packages, in menu order: "FlagsCIO.zip", "FlagsCIOText.zip".
const TFlagsPackage* FlagsPackages();
int FlagsPackageCount();
// The package of that name; null when none.
const TFlagsPackage* FindFlagsPackage(std::string_view name);

// The package's address: the server without its trailing "/" and the path;
// empty for an empty server.
AnsiString FlagsPackageUrl(const AnsiString& server, const TFlagsPackage& package);
// The flags folder that opening the package menu puts in an empty field: the
// program's folder followed by "Flags/"; any other text stays.
WideString FlagsFolderOrDefault(const WideString& folderText);
// Whether an entry of a package (its name once flattened) may land in the
// flags folder.
bool IsFlagFileName(const WideString& name);
// The progress caption: bytes counted in whole thousands and shown in
// millions with two decimals ("2.50 Mo"), then " / " and the expected size
// the same way when it is known (not 0).
WideString DownloadSizeText(int64_t received, int64_t expected);

// What the dialog shows of a download.
class TFlagsDownloadView {
public:
    virtual ~TFlagsDownloadView() = default;
    // The flags folder field takes this text.
    virtual void SetFolderText(const WideString& folder) = 0;
    // Disables the dialog during the transfer, enables it again after.
    virtual void SetBusy(bool busy) = 0;
    // The progress label, light off, shown with the caption.
    virtual void ShowProgress(const WideString& caption) = 0;
    // The final size: the light on, lime for a package big enough to be
    // one, red otherwise.
    virtual void ShowFinalSize(const WideString& caption, bool lime) = 0;
    virtual void HideProgress() = 0;
    // Runs the pending window messages (repaints, the display loop).
    virtual void ProcessEvents() = 0;
};

// How a download ended.
enum class TFlagsDownloadOutcome {
    NoServer,        // no server set: a box, no request
    Declined,        // the package was there and the user kept it
    FolderFailed,    // the flags folder could not be made: no request
    TransferFailed,  // no complete 2xx reply: the old package stays
    NothingUnpacked, // the reply was too small, or held no flag to unpack
    Unpacked,        // at least one flag landed in the folder
};

class TFlagsPackageDownload {
public:
    // A reply of this size or less is no package (an error page).
    static constexpr int64_t MinPackageBytes = 10000;

    explicit TFlagsPackageDownload(TFlagsDownloadView& view);

    // The whole command for one package into the folder of the field's text.
    TFlagsDownloadOutcome DownloadFlagsPackage(const TFlagsPackage& package,
                                               const WideString& folderText);

    // The progress reports of the transfer: the length the reply announced
    // (0 when none), then the bytes received so far.
    void BeginDownloadProgress(int64_t total);
    void ShowDownloadProgress(int64_t received);
    // The announced size of the running transfer; 0 when unknown.
    int64_t ExpectedSize() const { return expectedSize_; }

private:
    TFlagsDownloadOutcome Transfer(const TFlagsPackage& package, const WideString& folder,
                                   const WideString& localFile);

    TFlagsDownloadView& view_;
    int64_t expectedSize_ = 0;
};
