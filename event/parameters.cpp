/*
 * Builds and tears down the event context and keeps the process-wide singleton. The constructor
 * first reads the installation definitions, then opens or creates the program settings and opens
 * the lists database. It then makes every event store and table, bound to the still-closed main
 * file, so that a later event open only rebinds them. The singleton is registered with the library
 * on first use and unregistered by FreeParameters before it is deleted.
 */
#include "event/parameters.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbeditingformat.h"
#include "Common/Qxlib/db/qxlibdbeditingparameters.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbvideoencoder.h"
#include "Common/Qxlib/db/qxlibdbvideorecorder.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "event/dbcompetitors.h"
#include "event/dblicencecodes.h"
#include "event/dbteams.h"
#include "event/modeparallel.h"

#include <utility>

namespace {

// The singleton: null until the first GetParameters call and again after FreeParameters.
TParameters* gParameters = nullptr;

// A function-local static, so the maker exists on first use whatever order the statics of
// different files are initialised in.
TResultsPublisherMaker& ResultsPublisherMaker() {
    static TResultsPublisherMaker maker;
    return maker;
}

const AnsiString kParametersTable = "TPARAMETERS";
const AnsiString kParametersSection = "Parameters";

// A definitions value as an integer, the default when missing or no number.
int DefinitionInteger(TQXIniFile& file, const char16_t* key, int defaultValue) {
    // A missing key reads as empty text, which StrToIntDef turns into the default, as it does any
    // non-numeric text.
    return StrToIntDef(file.ReadString(u"Parameters", key, u""), defaultValue);
}

} // namespace

TResultsPublisherMaker SetResultsPublisherMaker(TResultsPublisherMaker maker) {
    // Swaps in the new maker and returns the old one; contexts already built keep the publisher
    // they were given.
    return std::exchange(ResultsPublisherMaker(), std::move(maker));
}

TParameters* GetParameters() {
    if (!gParameters) {
        gParameters = new TParameters();
        SetQXParameters(gParameters);
    }
    return gParameters;
}

TParameters* CreateParameters() { return new TParameters(); }

void FreeParameters() {
    // The global is cleared before deletion. The library pointer is reset only while it still
    // points at this singleton, so a different registered context stays registered.
    TParameters* parameters = std::exchange(gParameters, nullptr);
    if (GetQXParameters() == parameters)
        SetQXParameters(nullptr);
    delete parameters;
}

TParameters::TParameters() {
    ClearCache();
    ReadProgramDefinitions();

    const WideString settingsPath = CurrentDirectory() + u"Nivora.ini";
    // Existence is tested before the ini object is made, so the first-run decision reflects the
    // disk as it was at start.
    const bool firstRun = !FileExistsWide(settingsPath);
    settingsFile_ = std::make_unique<TQXIniFile>(settingsPath);
    settings_ = std::make_unique<TQXDbParameters>(false, kParametersTable, kParametersSection);
    settings_->SetIniFile(settingsFile_.get());
    if (firstRun)
        WriteFirstRunSettings();

    // A lists database that cannot be opened or made stays closed: the lists
    // are then simply not there.
    listsDb_.Open(CurrentDirectory() + u"lists.qxdb", WideString(), WideString(), true);

    // Each table receives eventParameters_ in its constructor, so the store must exist before
    // them; all of them bind to mainDb_ before any event file is open.
    eventParameters_ =
        std::make_unique<TQXDbParameters>(false, kParametersTable, kParametersSection);
    eventParameters_->SetDb(&mainDb_);
    competitors_ =
        std::make_unique<TDbCompetitors>(false, "TCOMPETITORS", this, eventParameters_.get());
    competitors_->SetDb(&mainDb_);
    licenceCodes_ =
        std::make_unique<TDbLicenceCodes>(false, "TLICENCECODES", this, eventParameters_.get());
    licenceCodes_->SetDb(&mainDb_);
    teams_ = std::make_unique<TDbTeams>(false, "TTEAMS", this, eventParameters_.get());
    teams_->SetDb(&mainDb_);
    editingFormats_ =
        std::make_unique<TQXDbEditingFormat>(false, "TEDITINGFORMATS", "EditingFormats");
    editingFormats_->SetDb(&mainDb_);
    editingParameters_ = std::make_unique<TQXDbEditingParameters>(false);
    editingParameters_->SetDb(&mainDb_);
    categories_.SetPrefix("COMPETITORS");
    categories_.SetParameters(eventParameters_.get());

    modeParallel_ = std::make_unique<TModeParallel>(*this);

    // The maker is consulted only here: a maker registered later reaches only contexts built
    // afterwards.
    if (const TResultsPublisherMaker& maker = ResultsPublisherMaker())
        resultsPublisher_ = maker(*this);
}

TParameters::~TParameters() {
    CloseEvent();
    // Every store and table goes before the connection it is bound to.
    settings_.reset();
    settingsFile_.reset();
    editingFormats_.reset();
    editingParameters_.reset();
    teams_.reset();
    competitors_.reset();
    licenceCodes_.reset();
    eventParameters_.reset();
    listsDb_.Close();
    secondDb_.Close();
    mainDb_.Close();
    videoRecorders_.clear();
    videoEncoders_.clear();
    // Releasing the shared pointer runs the maker's deleter only when no other holder remains.
    resultsPublisher_.reset();
}

// "Nivora.def", when present, says what the installation drives: the
// scoreboard and chronometer counts and whether the television output is on.
void TParameters::ReadProgramDefinitions() {
    const WideString path = CurrentDirectory() + u"Nivora.def";
    if (!FileExistsWide(path))
        return;
    TQXIniFile definitions(path);
    scoreboardCount_ = DefinitionInteger(definitions, u"SCOREBOARDS_COUNT", 0);
    chronoCount_ = DefinitionInteger(definitions, u"CHRONO_COUNT", 2);
    // Only counts above 9 fall back to 2. For example, 12 gives 2, while 0 or a negative count is
    // kept as read.
    if (chronoCount_ > 9)
        chronoCount_ = 2;
    // Only the value 1 turns the television output on; 2 or any non-numeric text leaves it off.
    qxtvActive_ = DefinitionInteger(definitions, u"QXTV_ACTIVE", 0) == 1;
}

// The defaults of a first start, then the installation's own defaults from
// "DefaultEsf.ini" over them; the settings file is written once, whole.
void TParameters::WriteFirstRunSettings() {
    const WideString folder = CurrentDirectory();
    TQXDbTransactionGuard update;
    update.Begin(settings_.get());
    settings_->WriteWideString("EVENT_DIRECTORY", folder + u"Events/");
    settings_->WriteWideString("CONFIG_DIRECTORY", folder + u"Config/");
    settings_->WriteWideString("FLAGS_DIRECTORY", folder + u"Flags/");
    settings_->WriteWideString("SOFTWARE_VERSION", u"2.0.00");
    settings_->WriteInteger("REGULATION", 0);
    settings_->WriteBool("CHECK_VERSION", true);
    settings_->WriteInteger("LANGUAGE", 0);
    const WideString defaultsPath = folder + u"DefaultEsf.ini";
    if (FileExistsWide(defaultsPath)) {
        TQXIniFile defaultsFile(defaultsPath);
        TQXDbParameters defaults(true, kParametersTable, kParametersSection);
        defaults.SetIniFile(&defaultsFile);
        // The defaults file is copied after the built-in values, so its keys override them; for
        // example, a LANGUAGE there replaces the 0 written above.
        settings_->CopyFrom(defaults);
    }
    update.Commit();
}

TQXDbCompetitors* TParameters::GetDbCompetitors() const { return competitors_.get(); }

TQXDbParameters* TParameters::GetSettings() { return settings_.get(); }

bool TParameters::IsEdition(const AnsiString& edition) { return edition == EditionWord; }
