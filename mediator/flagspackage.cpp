/*
 * Builds the flags-package download command around a view the dialog implements.
 * DownloadFlagsPackage resolves the address from the process-wide settings, settles the local
 * folder and file, asks before fetching a package that is already there and makes the folder.
 * Transfer then fetches the package over HTTP into that file, reports progress through the view
 * and unpacks only flag-named entries. Progress flows from the HTTP callback into
 * BeginDownloadProgress and ShowDownloadProgress, which share expectedSize_ so that every later
 * caption shows the announced total. Until SetFlagsDownloadSettings is called the server is empty,
 * so every download ends as NoServer.
 */
#include "mediator/flagspackage.h"

#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_zip.h"
#include "platform/core/files.h"
#include "platform/net/http.h"

#include <charconv>
#include <iterator>

namespace {

// Menu order is array order: FlagsPackages hands out a pointer to the first element and
// FlagsPackageCount the array's length, so both follow this table.
const TFlagsPackage kPackages[] = {
    {"FlagsCIO.zip", "/media/docs/FlagsCIO.zip", true},
    {"FlagsCIOText.zip", "/media/docs/FlagsCIOText.zip", false},
};

// Longest nation code IsFlagFileName accepts; with the four-unit extension, a name must be 5 to 20
// units long.
constexpr size_t kMaxFlagCodeLength = 16;

// A function-local static built on first use, so the settings exist before any caller reads them;
// SetFlagsDownloadSettings overwrites it whole.
TFlagsDownloadSettings& Settings() {
    static TFlagsDownloadSettings settings;
    return settings;
}

bool IsFlagCodeUnit(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-';
}

// "%.02f Mo" of the bytes counted in whole thousands, times 0.001.
std::string Megabytes(int64_t bytes) {
    // Integer division drops the last three digits before scaling: 2,503,999 bytes gives 2503,
    // then 2.503, printed as "2.50".
    const double value = static_cast<double>(bytes / 1000) * 0.001;
    char buffer[64];
    // to_chars writes no terminator, so the string is built from the buffer up to the end pointer
    // it returns.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr;
    return std::string(buffer, end) + " Mo";
}

// The text after the last "/" of a path.
std::string LastSegment(std::string_view path) {
    const size_t slash = path.rfind('/');
    // A path without a slash comes back whole; "/media/docs/FlagsCIO.zip" gives "FlagsCIO.zip".
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The dialog is disabled for the transfer and comes back, with its progress
// hidden, on every way out.
class BusyScope {
public:
    explicit BusyScope(TFlagsDownloadView& view) : view_(view) { view_.SetBusy(true); }
    // Runs on every return or exception out of the scope, so the dialog is enabled again even when
    // the transfer fails.
    ~BusyScope() {
        view_.SetBusy(false);
        view_.HideProgress();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TFlagsDownloadView& view_;
};

void ShowDownloadFailed() {
    // The message is picked by connectivity at the time of the failure: a generic download error
    // when connected, a connection hint otherwise.
    if (IsInternetConnected())
        MsgError(GetMessageText("CommonVideo", "ListDownloadError",
                                u"Le fichier n'a pas pu être télechargé."));
    else
        MsgError(GetCommonMessageText(225, u"Problème lors de la connexion. Vérifier que vous "
                                           u"êtes bien connecté à Internet."));
}

} // namespace

void SetFlagsDownloadSettings(const TFlagsDownloadSettings& settings) { Settings() = settings; }

const TFlagsDownloadSettings& GetFlagsDownloadSettings() { return Settings(); }

const TFlagsPackage* FlagsPackages() { return kPackages; }

int FlagsPackageCount() { return static_cast<int>(std::size(kPackages)); }

// Linear search by exact, case-sensitive name; the first match wins.
const TFlagsPackage* FindFlagsPackage(std::string_view name) {
    for (const TFlagsPackage& p : kPackages)
        if (name == p.Name)
            return &p;
    return nullptr;
}

AnsiString FlagsPackageUrl(const AnsiString& server, const TFlagsPackage& package) {
    if (server.empty())
        return {};
    const AnsiString base = server.back() == '/' ? server.substr(0, server.size() - 1) : server;
    return base + package.ServerPath;
}

WideString FlagsFolderOrDefault(const WideString& folderText) {
    return folderText.empty() ? CurrentDirectory() + u"Flags/" : folderText;
}

bool IsFlagFileName(const WideString& name) {
    static const WideString kExtension = u".bmp";
    // Rejects a name with no code (".bmp" itself, 4 units) and a code over 16 units before any
    // unit is looked at.
    if (name.size() <= kExtension.size() || name.size() > kMaxFlagCodeLength + kExtension.size())
        return false;
    const size_t codeLength = name.size() - kExtension.size();
    for (size_t i = 0; i < codeLength; ++i)
        if (!IsFlagCodeUnit(name[i]))
            return false;
    // The extension is compared ignoring ASCII case, by lowering uppercase letters: "FRA.BMP"
    // passes, "FRA.bmx" fails at its last unit.
    for (size_t i = 0; i < kExtension.size(); ++i) {
        char16_t c = name[codeLength + i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != kExtension[i])
            return false;
    }
    return true;
}

WideString DownloadSizeText(int64_t received, int64_t expected) {
    std::string text = Megabytes(received);
    // An expected size of 0 means the reply announced none, so only the received part is shown.
    if (expected != 0)
        text += " / " + Megabytes(expected);
    return platform::AsciiToWide(text);
}

TFlagsPackageDownload::TFlagsPackageDownload(TFlagsDownloadView& view) : view_(view) {}

// Stores the announced total so that every later caption shows it, and shows 0 received at once.
void TFlagsPackageDownload::BeginDownloadProgress(int64_t total) {
    expectedSize_ = total;
    ShowDownloadProgress(0);
}

void TFlagsPackageDownload::ShowDownloadProgress(int64_t received) {
    // Calling ProcessEvents after each update keeps the blocked dialog repainting during the
    // transfer.
    view_.ShowProgress(DownloadSizeText(received, expectedSize_));
    view_.ProcessEvents();
}

TFlagsDownloadOutcome TFlagsPackageDownload::DownloadFlagsPackage(const TFlagsPackage& package,
                                                                  const WideString& folderText) {
    // Computed here only to stop before any question or folder work when the server is empty;
    // Transfer builds the same address again from the settings.
    const AnsiString url = FlagsPackageUrl(GetFlagsDownloadSettings().Server, package);
    if (url.empty()) {
        MsgError(GetMessageText("CommonVideo", "FlagsServerMissing",
                                u"Aucun serveur de téléchargement des drapeaux n'est indiqué "
                                u"dans les réglages du programme."));
        return TFlagsDownloadOutcome::NoServer;
    }

    // The folder gets a trailing backslash so the file name can be appended, and the field shows
    // the folder actually used, the default included.
    const WideString folder = WithTrailingBackslash(FlagsFolderOrDefault(folderText));
    view_.SetFolderText(folder);
    view_.ProcessEvents();
    const WideString localFile = folder + platform::AsciiToWide(LastSegment(package.ServerPath));

    // Either the package's own name or that name with a further ".zip" counts as already
    // downloaded; declining ends here with nothing changed.
    if ((FileExistsWide(localFile) || FileExistsWide(localFile + u".zip")) &&
        !MsgQuestion(GetMessageText("CommonVideo", "FileDownloadQuestion",
                                    u"Ce fichier a déjà été téléchargé. Voulez-vous le "
                                    u"télécharger à nouveau ?")))
        return TFlagsDownloadOutcome::Declined;

    // The result of CreateDirWide is not relied on; the folder's existence is checked again.
    if (!DirectoryExistsWide(folder))
        CreateDirWide(folder);
    if (!DirectoryExistsWide(folder)) {
        // FolderErrorBox picks the dedicated box; FlagsCIOText.zip has it false and reports the
        // failure as a failed download instead.
        if (package.FolderErrorBox)
            MsgError(GetMessageText("CommonVideo", "ImpossibleCreateDirectory",
                                    u"Impossible de créer le répertoire. Veuillez le créer "
                                    u"directement."));
        else
            ShowDownloadFailed();
        return TFlagsDownloadOutcome::FolderFailed;
    }

    // Made only after every early return, so the dialog is disabled just for the transfer and
    // restored when Transfer returns or throws.
    BusyScope busy(view_);
    return Transfer(package, folder, localFile);
}

TFlagsDownloadOutcome TFlagsPackageDownload::Transfer(const TFlagsPackage& package,
                                                      const WideString& folder,
                                                      const WideString& localFile) {
    const TFlagsDownloadSettings& settings = GetFlagsDownloadSettings();
    platform::HttpOptions options;
    options.connectTimeoutMs = settings.ConnectTimeoutMs;
    options.idleTimeoutMs = settings.IdleTimeoutMs;
    options.totalTimeoutMs = settings.TotalTimeoutMs;
    options.maxBodyBytes = settings.MaxPackageBytes;
    // Reset so that a caption of this transfer never shows the previous transfer's total when this
    // reply announces none.
    expectedSize_ = 0;
    bool begun = false;
    // The callback captures begun by reference. The first report after the reply starts sets the
    // total, with an announced length of zero or less becoming 0. Later reports show the bytes
    // received, and reports before the reply only pump events. The callback answers true every
    // time.
    options.progress = [&](const platform::HttpProgress& p) {
        if (p.replyStarted && !begun) {
            begun = true;
            BeginDownloadProgress(p.expected > 0 ? p.expected : 0);
        } else if (begun) {
            ShowDownloadProgress(p.received);
        } else {
            view_.ProcessEvents();
        }
        return true;
    };
    const platform::HttpResult result =
        platform::HttpGetToFile(FlagsPackageUrl(settings.Server, package), localFile, options);
    if (!result.Ok()) {
        ShowDownloadFailed();
        return TFlagsDownloadOutcome::TransferFailed;
    }

    const int64_t size = platform::FileSize(localFile);
    // A size of 10,000 bytes or less is taken for an error page: the light turns red and nothing
    // is unpacked.
    const bool enough = size > MinPackageBytes;
    view_.ShowFinalSize(DownloadSizeText(size, expectedSize_), enough);
    view_.ProcessEvents();

    TQXUnzipReport report;
    // Only entries whose names pass IsFlagFileName are unpacked. When the reply is too small or
    // the file is not a zip, the report stays empty, so this case ends as NothingUnpacked, just as
    // an archive holding no flag does.
    if (enough && FileExtensionOf(localFile) == u"zip")
        UnzipArchive(localFile, folder, true, IsFlagFileName, TQXUnzipLimits(), &report);
    if (report.Written.Count() == 0) {
        MsgError(GetMessageText("CommonVideo", "FlagsNotUnzipped",
                                u"Aucun drapeau n'a pu être copié : le fichier téléchargé n'est "
                                u"pas un paquet de drapeaux valable."));
        return TFlagsDownloadOutcome::NothingUnpacked;
    }
    MsgInformation(GetMessageText("CommonVideo", "FlagsUnzipped",
                                  u"Les drapeaux ont bien été téléchargés et copiés dans le "
                                  u"dossier mentionné."));
    return TFlagsDownloadOutcome::Unpacked;
}
