// The flag packages downloaded from a loopback server into a test folder:
// the outcomes of a transfer with the files they leave and the box they
// show, the second download, the size threshold, the progress captions and
// the names that may land in the flags folder.

#include "mediator/flagspackage.h"

#include "platform/core/files.h"
#include "platform/core/internet.h"
#include "tests/support/current_folder_guard.h"
#include "tests/support/flags_settings_guard.h"
#include "tests/support/net/hung_name_lookup.h"
#include "tests/support/net/loopback_http_server.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/zip_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using nettest::HttpTestReply;
using nettest::LoopbackHttpServer;
using Outcome = TFlagsDownloadOutcome;
using Framing = HttpTestReply::Framing;

// The message box texts, compared against what ScriptedMessageBoxes records for each outcome.
const WideString kDownloaded =
    u"Les drapeaux ont bien été téléchargés et copiés dans le dossier mentionné.";
const WideString kNothingUnpacked = u"Aucun drapeau n'a pu être copié : le fichier téléchargé "
                                    u"n'est pas un paquet de drapeaux valable.";
const WideString kDownloadFailed = u"Le fichier n'a pas pu être télechargé.";
const WideString kNoConnection =
    u"Problème lors de la connexion. Vérifier que vous êtes bien connecté à Internet.";
const WideString kAskAgain =
    u"Ce fichier a déjà été téléchargé. Voulez-vous le télécharger à nouveau ?";

// What the dialog would show, in order.
class RecordingView : public TFlagsDownloadView {
public:
    // Keeps the folder text the download sets, so tests can check the slash it appends.
    void SetFolderText(const WideString& folder) override { folderText = folder; }
    // Busy and enabled go into steps in order; the tests check the first entry and the
    // second-to-last.
    void SetBusy(bool busy) override { Note(busy ? "busy" : "enabled"); }
    void ShowProgress(const WideString& caption) override {
        captions.push_back(platform::Utf16ToUtf8(caption));
        visible = true;
    }
    // Keeps the final size text and notes lime or red in steps; red marks a reply not taken for a
    // package.
    void ShowFinalSize(const WideString& caption, bool lime) override {
        finalCaption = platform::Utf16ToUtf8(caption);
        Note(lime ? "lime" : "red");
    }
    // Hiding clears visible and is noted as a step; the tests expect it as the last step.
    void HideProgress() override {
        visible = false;
        Note("hidden");
    }
    // Counts and time-stamps each repaint, so the hung lookup test can measure the widest gap
    // between two.
    void ProcessEvents() override {
        ++processed;
        processedAt.push_back(std::chrono::steady_clock::now());
    }

    void Note(const std::string& what) { steps.push_back(what); }

    WideString folderText;
    std::vector<std::string> steps;
    std::vector<std::string> captions;
    std::string finalCaption;
    bool visible = false;
    int processed = 0;
    std::vector<std::chrono::steady_clock::time_point> processedAt;
};

// Gives 302 bytes: "BM", then 300 bytes cycling from seed to seed+6, so pictures of different
// seeds differ.
std::string Picture(char seed) {
    std::string s = "BM";
    for (int i = 0; i < 300; ++i)
        s += static_cast<char>(seed + i % 7);
    return s;
}

// A zip archive of the entries, exactly `size` bytes long when a size is
// given: the archive's comment (its length at the very end) fills it up.
std::string Package(const std::vector<ZipEntrySpec>& entries, size_t size = 20000) {
    // Writes the archive in a scratch folder and reads it back as bytes; the folder lasts only for
    // this call.
    TestFolder scratch;
    const WideString path = scratch / u"p.zip";
    EXPECT_TRUE(WriteZip(path, entries));
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes));
    // A size of 0 returns the archive exactly as written.
    if (size == 0)
        return bytes;
    EXPECT_GE(size, bytes.size());
    // The last two bytes are taken as the archive's comment length, low byte first. For an
    // 800-byte archive padded to 20000, pad is 19200, written as 0x00 then 0x4B, and 19200 'c'
    // bytes follow as the comment. Pad must stay below 65536 to fit two bytes.
    const size_t pad = size - bytes.size();
    bytes[bytes.size() - 2] = static_cast<char>(pad & 0xFF);
    bytes[bytes.size() - 1] = static_cast<char>(pad >> 8);
    bytes.append(pad, 'c');
    return bytes;
}

// FRA.bmp and GER.bmp in an archive of 20000 bytes by default, above the 10000-byte line under
// which a reply is no package.
std::string FlagsZip(size_t size = 20000) {
    return Package({ZipFile("FRA.bmp", Picture('a')), ZipFile("GER.bmp", Picture('b'))}, size);
}

std::vector<std::string> FilesIn(const WideString& folder) {
    std::vector<std::string> names;
    for (const WideString& n : platform::ListFolderFileNames(folder))
        names.push_back(platform::Utf16ToUtf8(n));
    // Sorted bytewise, so capitals come first: FRA.bmp, FlagsCIO.zip, GER.bmp, since R sorts
    // before l.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileText(const WideString& path) {
    // The read's result is ignored, so a missing file gives empty text.
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

// Dereferences the lookup without a check; the first test confirms both names are found.
const TFlagsPackage& Cio() { return *FindFlagsPackage("FlagsCIO.zip"); }
const TFlagsPackage& CioText() { return *FindFlagsPackage("FlagsCIOText.zip"); }

TEST(FlagsPackage, TheTwoPackagesOfTheMenu) {
    ASSERT_EQ(FlagsPackageCount(), 2);
    EXPECT_STREQ(FlagsPackages()[0].Name, "FlagsCIO.zip");
    EXPECT_STREQ(FlagsPackages()[1].Name, "FlagsCIOText.zip");
    // The base gains a slash when it lacks one, then media/docs/ and the package name follow. An
    // empty base gives an empty URL.
    EXPECT_EQ(FlagsPackageUrl("https://dl.example.org/", Cio()),
              "https://dl.example.org/media/docs/FlagsCIO.zip");
    EXPECT_EQ(FlagsPackageUrl("https://dl.example.org/mirror", CioText()),
              "https://dl.example.org/mirror/media/docs/FlagsCIOText.zip");
    EXPECT_EQ(FlagsPackageUrl("", Cio()), "");
    EXPECT_EQ(FindFlagsPackage("Other.zip"), nullptr);
}

TEST(FlagsPackage, TransferOutcomesWithTheFilesLeftAndTheBoxShown) {
    struct Case {
        const char* name;
        HttpTestReply reply;
        bool connected;
        Outcome outcome;
        std::vector<std::string> files;
        std::string box;
        WideString text;
    };
    // cut closes the connection after 8000 of 20000 bytes, stalled stops sending after 5000,
    // overCap announces 600000 bytes and sends nothing, unannounced sends no length, and flood
    // sends 600000 chunked bytes.
    HttpTestReply cut = HttpTestReply::Ok(FlagsZip());
    cut.closeAfter = 8000;
    HttpTestReply stalled = HttpTestReply::Ok(FlagsZip());
    stalled.stallAfter = 5000;
    HttpTestReply overCap = HttpTestReply::Ok("small");
    overCap.announcedLength = 600000;
    overCap.stallAfter = 0;
    HttpTestReply unannounced = HttpTestReply::Ok(FlagsZip());
    unannounced.framing = Framing::None;
    HttpTestReply flood = HttpTestReply::Ok(std::string(600000, 'x'));
    flood.framing = Framing::Chunked;
    // After unpacking, the folder holds the package and both flags. When nothing unpacks, only the
    // saved package remains.
    const std::vector<std::string> unpacked = {"FRA.bmp", "FlagsCIO.zip", "GER.bmp"};
    const std::vector<std::string> packageOnly = {"FlagsCIO.zip"};
    // A 404 fails even with a package body. A 500 while not connected shows the connection message
    // instead. Whole replies that hold no flags are saved and reported as nothing unpacked.
    const Case cases[] = {
        {"a package", HttpTestReply::Ok(FlagsZip()), true, Outcome::Unpacked, unpacked,
         "information", kDownloaded},
        {"a package of no announced length", unannounced, true, Outcome::Unpacked, unpacked,
         "information", kDownloaded},
        {"404",
         HttpTestReply::Status(404, FlagsZip()),
         true,
         Outcome::TransferFailed,
         {},
         "error",
         kDownloadFailed},
        {"500 without a connection",
         HttpTestReply::Status(500),
         false,
         Outcome::TransferFailed,
         {},
         "error",
         kNoConnection},
        {"closed in the middle", cut, true, Outcome::TransferFailed, {}, "error", kDownloadFailed},
        {"stalled", stalled, true, Outcome::TransferFailed, {}, "error", kDownloadFailed},
        {"announced over the cap",
         overCap,
         true,
         Outcome::TransferFailed,
         {},
         "error",
         kDownloadFailed},
        {"flooding past the cap",
         flood,
         true,
         Outcome::TransferFailed,
         {},
         "error",
         kDownloadFailed},
        {"an error page", HttpTestReply::Ok("<html>Not here</html>"), true,
         Outcome::NothingUnpacked, packageOnly, "error", kNothingUnpacked},
        {"a large page that is no archive", HttpTestReply::Ok(std::string(30000, 'p')), true,
         Outcome::NothingUnpacked, packageOnly, "error", kNothingUnpacked},
        {"an archive without flags",
         HttpTestReply::Ok(Package({ZipFile("readme.txt", std::string(500, 'r'))})), true,
         Outcome::NothingUnpacked, packageOnly, "error", kNothingUnpacked},
    };
    // Each case gets its own server, settings, folder, boxes and view, so nothing carries over
    // from one case to the next.
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        server.Serve("/media/docs/FlagsCIO.zip", c.reply);
        // The second argument sets whether the program counts as connected, which picks the
        // message for the 500 case.
        FlagsSettingsGuard settings(server.Url("/"), c.connected);
        TestFolder root;
        // The flags folder exists beforehand and is passed with a trailing slash, which the folder
        // text must echo.
        const WideString flags = root.MakeFolder(u"Flags") + u"/";
        ScriptedMessageBoxes boxes;
        RecordingView view;
        TFlagsPackageDownload download(view);

        EXPECT_EQ(download.DownloadFlagsPackage(Cio(), flags), c.outcome) << c.name;
        EXPECT_EQ(FilesIn(flags), c.files) << c.name;
        ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown[0].kind, c.box) << c.name;
        EXPECT_EQ(boxes.shown[0].text, c.text) << c.name;
        // Exactly one request: no outcome retries.
        EXPECT_EQ(server.RequestCount(), 1u) << c.name;
        // The dialog is disabled for the transfer and comes back with its
        // progress hidden, whatever the outcome.
        ASSERT_GE(view.steps.size(), 3u) << c.name;
        EXPECT_EQ(view.steps.front(), "busy") << c.name;
        EXPECT_EQ(view.steps[view.steps.size() - 2], "enabled") << c.name;
        EXPECT_EQ(view.steps.back(), "hidden") << c.name;
        EXPECT_FALSE(view.visible) << c.name;
        EXPECT_EQ(view.folderText, flags) << c.name;
        // Events were processed at least once while the transfer ran.
        EXPECT_GT(view.processed, 0) << c.name;
    }
}

// A name server that never answers (the site's uplink down): the download
// ends at its own limit, the connect or the total one, as a failed one, and
// the dialog kept repainting until then.
TEST(FlagsPackage, AHungNameLookupEndsAtTheDownloadsLimit) {
    using Clock = std::chrono::steady_clock;
    // Converts a clock span to whole milliseconds for the timing checks.
    auto ms = [](Clock::duration d) {
        return static_cast<int64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    };
    nettest::HungNameLookup hung;
    // Each case puts a different limit first, and the smaller one, 1500 ms in both, decides when
    // the download ends.
    const struct {
        const char* name;
        int connectMs, totalMs;
    } cases[] = {
        {"the connect limit first", 1500, 30000},
        {"the total limit first", 10000, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Port 8080 of the hung host, whose name lookup never answers.
        FlagsSettingsGuard settings(std::string("http://") + nettest::kHungHost + ":8080");
        TFlagsDownloadSettings limits = GetFlagsDownloadSettings();
        limits.ConnectTimeoutMs = c.connectMs;
        limits.TotalTimeoutMs = c.totalMs;
        SetFlagsDownloadSettings(limits);
        TestFolder root;
        ScriptedMessageBoxes boxes;
        RecordingView view;
        TFlagsPackageDownload download(view);
        // Counts the lookups so far, to prove this download started one of its own.
        const int begun = hung.Begun();

        const auto start = Clock::now();
        EXPECT_EQ(download.DownloadFlagsPackage(Cio(), root.Path()), Outcome::TransferFailed);
        const auto end = Clock::now();
        EXPECT_GT(hung.Begun(), begun) << "the lookup did not go through the stand-in";
        const int limit = std::min(c.connectMs, c.totalMs);
        // The end must fall from 50 ms before the smaller limit to under 500 ms after it: with
        // 1500, from 1450 up to 1999 ms.
        EXPECT_GE(ms(end - start), limit - 50);
        EXPECT_LT(ms(end - start), limit + 500);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, kDownloadFailed);
        EXPECT_TRUE(FilesIn(root.Path()).empty());
        ASSERT_FALSE(view.processedAt.empty());
        // No gap between two repaints reaches 500 ms, and the last one comes within 500 ms of the
        // end, so the dialog kept repainting through the wait.
        int64_t widest = 0;
        for (size_t i = 1; i < view.processedAt.size(); ++i)
            widest = std::max(widest, ms(view.processedAt[i] - view.processedAt[i - 1]));
        EXPECT_LT(widest, 500);
        EXPECT_LT(ms(end - view.processedAt.back()), 500);
    }
}

// A reply of 10000 bytes or less is taken for an error page: red light, no
// unpacking. One byte more is a package.
TEST(FlagsPackage, TenThousandBytesIsNoPackage) {
    struct Case {
        size_t size;
        std::string light;
        Outcome outcome;
        bool flagLanded;
    };
    // FlagsZip pads both archives to the exact size, so only the length differs between the cases,
    // and each is saved whole.
    const Case cases[] = {
        {10000, "red", Outcome::NothingUnpacked, false},
        {10001, "lime", Outcome::Unpacked, true},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        server.Serve("/media/docs/FlagsCIO.zip", HttpTestReply::Ok(FlagsZip(c.size)));
        FlagsSettingsGuard settings(server.Url("/"));
        TestFolder root;
        ScriptedMessageBoxes boxes;
        RecordingView view;
        TFlagsPackageDownload download(view);
        EXPECT_EQ(download.DownloadFlagsPackage(Cio(), root.Path()), c.outcome) << c.size;
        EXPECT_EQ(platform::FileSize(root / u"FlagsCIO.zip"), static_cast<int64_t>(c.size));
        EXPECT_EQ(platform::FileExists(root / u"FRA.bmp"), c.flagLanded) << c.size;
        EXPECT_NE(std::find(view.steps.begin(), view.steps.end(), c.light), view.steps.end())
            << c.size;
    }
}

TEST(FlagsPackage, ProgressShowsTheAnnouncedTotal) {
    struct Case {
        const char* name;
        Framing framing;
        std::string first, last;
        int64_t expected;
    };
    const Case cases[] = {
        {"announced", Framing::Length, "0.00 Mo / 2.50 Mo", "2.50 Mo / 2.50 Mo", 2500000},
        {"not announced", Framing::None, "0.00 Mo", "2.50 Mo", 0},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        // 2500000 bytes sent in ten pieces of 250000, 30 ms apart, so progress can report while
        // the body arrives.
        HttpTestReply reply = HttpTestReply::Ok(std::string(2500000, 'f'));
        reply.framing = c.framing;
        reply.pieceSize = 250000;
        reply.pieceDelayMs = 30;
        server.Serve("/media/docs/FlagsCIO.zip", reply);
        // The guard's third value, 3000000, is set above the body's size.
        FlagsSettingsGuard settings(server.Url("/"), true, 3000000);
        TestFolder root;
        ScriptedMessageBoxes boxes;
        RecordingView view;
        TFlagsPackageDownload download(view);
        // The outcome is not checked here; only the captions and the expected size are.
        download.DownloadFlagsPackage(Cio(), root.Path());
        ASSERT_FALSE(view.captions.empty()) << c.name;
        EXPECT_EQ(view.captions.front(), c.first) << c.name;
        // Reports come while the body arrives, not only at its end.
        EXPECT_GT(view.captions.size(), 2u) << c.name;
        EXPECT_EQ(view.finalCaption, c.last) << c.name;
        // With no length announced, the expected size stays 0 and the captions carry no total.
        EXPECT_EQ(download.ExpectedSize(), c.expected) << c.name;
    }
}

TEST(FlagsPackage, SizesInMillionsOfBytesCountedInThousands) {
    struct Case {
        int64_t received, expected;
        std::string text;
    };
    // Bytes count in whole thousands, shown as millions to two places. 9999 is 9 thousands, 0.009,
    // shown as 0.01; 4999 is 4, shown as 0.00; 1234567 is 1234, shown as 1.23. An expected size of
    // 0 drops the total.
    const Case cases[] = {
        {0, 0, "0.00 Mo"},
        {999, 0, "0.00 Mo"},
        {4999, 0, "0.00 Mo"},
        {9999, 0, "0.01 Mo"},
        {1234567, 2500000, "1.23 Mo / 2.50 Mo"},
        {2500999, 2500000, "2.50 Mo / 2.50 Mo"},
        {int64_t{5000000000}, int64_t{6000000000}, "5000.00 Mo / 6000.00 Mo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::Utf16ToUtf8(DownloadSizeText(c.received, c.expected)), c.text)
            << c.received;

    // The announced size is kept whole beyond 32 bits.
    RecordingView view;
    TFlagsPackageDownload download(view);
    // Starts progress as a transfer would, which also shows the first caption with the total.
    download.BeginDownloadProgress(int64_t{5000000000});
    EXPECT_EQ(download.ExpectedSize(), int64_t{5000000000});
    EXPECT_EQ(view.captions.back(), "0.00 Mo / 5000.00 Mo");
}

TEST(FlagsPackage, ASecondDownloadAsksFirstAndAFailureKeepsTheFirstPackage) {
    LoopbackHttpServer server;
    const std::string first = FlagsZip();
    server.Serve("/media/docs/FlagsCIO.zip", HttpTestReply::Ok(first));
    FlagsSettingsGuard settings(server.Url("/"));
    TestFolder root;
    const WideString flags = root.Path();
    ScriptedMessageBoxes boxes;
    RecordingView view;
    TFlagsPackageDownload download(view);
    ASSERT_EQ(download.DownloadFlagsPackage(Cio(), flags), Outcome::Unpacked);
    ASSERT_EQ(FileText(flags + u"FlagsCIO.zip"), first);

    // No keeps everything and asks nothing of the server.
    boxes.shown.clear();
    // The scripted box answers no to the question, so no request follows.
    boxes.answers = {false};
    EXPECT_EQ(download.DownloadFlagsPackage(Cio(), flags), Outcome::Declined);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "question");
    EXPECT_EQ(boxes.shown[0].text, kAskAgain);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(FileText(flags + u"FlagsCIO.zip"), first);

    // Yes with a failing server: the first package and its flags stay.
    for (HttpTestReply failing : {HttpTestReply::Status(503, "busy"), [] {
                                      HttpTestReply r = HttpTestReply::Ok(std::string(20000, 'n'));
                                      r.closeAfter = 6000;
                                      return r;
                                  }()}) {
        // Each failing reply replaces the served one. The question is answered yes, and the
        // failure box follows as the second box.
        server.Serve("/media/docs/FlagsCIO.zip", failing);
        boxes.shown.clear();
        boxes.answers = {true};
        EXPECT_EQ(download.DownloadFlagsPackage(Cio(), flags), Outcome::TransferFailed);
        // The failed body does not overwrite the first package, and its flags stay beside it.
        EXPECT_EQ(FileText(flags + u"FlagsCIO.zip"), first);
        EXPECT_EQ(FilesIn(flags), (std::vector<std::string>{"FRA.bmp", "FlagsCIO.zip", "GER.bmp"}));
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[1].text, kDownloadFailed);
    }

    // A package saved under the name with ".zip" once more counts as there.
    TestFolder other;
    // Only a file named with .zip twice exists here, and it still triggers the question.
    other.Write(u"FlagsCIOText.zip.zip", "old");
    boxes.shown.clear();
    boxes.answers = {false};
    EXPECT_EQ(download.DownloadFlagsPackage(CioText(), other.Path()), Outcome::Declined);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST(FlagsPackage, OnlyNationCodeBitmapsLandFlatInTheFolder) {
    LoopbackHttpServer server;
    // Five entries: one climbing out with .., one inside a folder, a text file, a name of 20
    // characters before .bmp, and a script.
    server.Serve("/media/docs/FlagsCIO.zip", HttpTestReply::Ok(Package({
                                                 ZipFile("../x.bmp", Picture('x')),
                                                 ZipFile("a/FRA.bmp", Picture('f')),
                                                 ZipFile("readme.txt", "read me"),
                                                 ZipFile("ABCDEFGHIJKLMNOPQRST.bmp", Picture('l')),
                                                 ZipFile("run.sh", "#!/bin/sh\n"),
                                             })));
    FlagsSettingsGuard settings(server.Url("/"));
    TestFolder root;
    const WideString flags = root.MakeFolder(u"Flags") + u"/";
    ScriptedMessageBoxes boxes;
    RecordingView view;
    TFlagsPackageDownload download(view);
    EXPECT_EQ(download.DownloadFlagsPackage(Cio(), flags), Outcome::Unpacked);
    // The flag from the folder entry lands under its bare name with that entry's own content.
    EXPECT_EQ(FileText(flags + u"FRA.bmp"), Picture('f'));
    // A name climbing out of the archive is refused, even flattened; a folder
    // inside it is dropped, so "a/FRA.bmp" lands as "FRA.bmp".
    EXPECT_EQ(FilesIn(flags), (std::vector<std::string>{"FRA.bmp", "FlagsCIO.zip"}));
    // No file reaches the folder above Flags, where ../x.bmp would have gone.
    EXPECT_TRUE(FilesIn(root.Path()).empty());
    EXPECT_FALSE(platform::DirectoryExists(flags + u"a"));
}

TEST(FlagsPackage, FlagFileNames) {
    struct Case {
        const char16_t* name;
        bool flag;
    };
    // A flag name is 1 to 16 ASCII letters, digits, underscores or hyphens, then .bmp in any case.
    // Sixteen letters pass and seventeen fail; a space, a second dot, a folder, a non-ASCII letter
    // or another extension also fail.
    const Case cases[] = {
        {u"FRA.bmp", true},
        {u"fra.BMP", true},
        {u"A.Bmp", true},
        {u"F_R-A1.bmp", true},
        {u"ABCDEFGHIJKLMNOP.bmp", true},
        {u"ABCDEFGHIJKLMNOPQ.bmp", false},
        {u".bmp", false},
        {u"FRA", false},
        {u"FRA.png", false},
        {u"FRA.bmpx", false},
        {u"FRA.bmp.exe", false},
        {u"FR A.bmp", false},
        {u"FR.A.bmp", false},
        {u"FR\u00c4.bmp", false},
        {u"a/FRA.bmp", false},
        {u"..bmp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFlagFileName(c.name), c.flag) << platform::Utf16ToUtf8(c.name);
}

TEST(FlagsPackage, WithoutAServerNothingIsAskedOrMade) {
    FlagsSettingsGuard settings("");
    TestFolder root;
    ScriptedMessageBoxes boxes;
    RecordingView view;
    TFlagsPackageDownload download(view);
    // With an empty server setting nothing is asked, no folder is made and the view is never
    // called.
    EXPECT_EQ(download.DownloadFlagsPackage(Cio(), root / u"Flags"), Outcome::NoServer);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "error");
    EXPECT_EQ(boxes.shown[0].text, u"Aucun serveur de téléchargement des drapeaux n'est indiqué "
                                   u"dans les réglages du programme.");
    EXPECT_FALSE(platform::DirectoryExists(root / u"Flags"));
    EXPECT_TRUE(view.steps.empty());
}

TEST(FlagsPackage, TheFlagsFolderIsMadeOneLevelDeep) {
    LoopbackHttpServer server;
    server.Serve("/media/docs/FlagsCIO.zip", HttpTestReply::Ok(FlagsZip()));
    server.Serve("/media/docs/FlagsCIOText.zip", HttpTestReply::Ok(FlagsZip()));
    FlagsSettingsGuard settings(server.Url("/"));
    TestFolder root;
    ScriptedMessageBoxes boxes;
    RecordingView view;
    TFlagsPackageDownload download(view);

    // A missing folder is made; the field gets its text with the separator.
    EXPECT_EQ(download.DownloadFlagsPackage(CioText(), root / u"Flags"), Outcome::Unpacked);
    // The folder text gains a trailing slash.
    EXPECT_EQ(view.folderText, root / u"Flags/");
    EXPECT_TRUE(platform::FileExists(root / u"Flags/FRA.bmp"));

    // One whose parent is missing too is not: no request is made.
    struct Case {
        const TFlagsPackage& package;
        WideString text;
    };
    // The same folder failure shows a different box per package: the CIO one asks for the folder
    // to be made by hand, the text one shows the download failure.
    const Case cases[] = {
        {Cio(), u"Impossible de créer le répertoire. Veuillez le créer directement."},
        {CioText(), kDownloadFailed},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        EXPECT_EQ(download.DownloadFlagsPackage(c.package, root / u"none/Flags/"),
                  Outcome::FolderFailed);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.text);
    }
    // Only the first download reached the server, and the missing parent was never made.
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_FALSE(platform::DirectoryExists(root / u"none"));
}

// An empty field means the "Flags" folder of the program's folder, as the
// package menu fills it.
TEST(FlagsPackage, AnEmptyFieldMeansTheProgramsFlagsFolder) {
    LoopbackHttpServer server;
    server.Serve("/media/docs/FlagsCIO.zip", HttpTestReply::Ok(FlagsZip()));
    FlagsSettingsGuard settings(server.Url("/"));
    TestFolder root;
    CurrentFolderGuard current(root.Path());
    // An empty field becomes the current folder plus Flags/. Any other text is returned unchanged,
    // with no slash added.
    EXPECT_EQ(FlagsFolderOrDefault(u""), CurrentDirectory() + u"Flags/");
    EXPECT_EQ(FlagsFolderOrDefault(u"D:/flags"), u"D:/flags");
    ScriptedMessageBoxes boxes;
    RecordingView view;
    TFlagsPackageDownload download(view);
    // A download with an empty field makes and fills that Flags folder.
    EXPECT_EQ(download.DownloadFlagsPackage(Cio(), u""), Outcome::Unpacked);
    EXPECT_EQ(view.folderText, CurrentDirectory() + u"Flags/");
    EXPECT_TRUE(platform::FileExists(root / u"Flags/FRA.bmp"));
}

} // namespace
