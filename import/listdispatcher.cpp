#include "import/listdispatcher.h"

#include "Common/Qxlib/containers/qxguards.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "event/dbcompetitorsimport.h"
#include "event/parameters.h"
#include "import/listcatalogue.h"

#include <string>

namespace {

constexpr int kHandicapField = 26;
constexpr const char* kHandicapDecimalsKey = "COMPETITORS_INFO_DECIMAL26";

// Puts the list's default of field 26 and the event's decimals key back: the
// key's stored value, or the decimals the table reports when it had none.
class THandicapDefaultGuard : public TQXCustomGuard {
public:
    THandicapDefaultGuard(TDbCompetitorsImport& table, TQXDbParameters* eventParameters)
        : table_(table), eventParameters_(eventParameters),
          savedDefault_(table.DefaultValue(kHandicapField)),
          savedDecimals_(eventParameters ? eventParameters->ReadValue(kHandicapDecimalsKey)
                                         : AnsiString()) {
        if (savedDecimals_.empty())
            savedDecimals_ = std::to_string(table.Decimals(kHandicapField));
    }
    ~THandicapDefaultGuard() override {
        try {
            table_.SetDefaultValue(kHandicapField, savedDefault_);
            if (eventParameters_)
                eventParameters_->WriteValue(kHandicapDecimalsKey, savedDecimals_);
        } catch (...) {
            // A database that refuses the write now refused the import too;
            // its error is the one the caller gets.
        }
    }

private:
    TDbCompetitorsImport& table_;
    TQXDbParameters* eventParameters_;
    WideString savedDefault_;
    AnsiString savedDecimals_;
};

} // namespace

int ImportWithHandicapDefault(TDbCompetitorsImport& table, const std::function<int()>& import) {
    TParameters& context = *table.Context();
    TQXDbParameters* eventParameters = context.IsEventOpen() ? context.GetDbParameters() : nullptr;
    THandicapDefaultGuard guard(table, eventParameters);
    table.SetDefaultValue(kHandicapField, u"100");
    if (eventParameters)
        eventParameters->WriteInteger(kHandicapDecimalsKey, 0);
    return import();
}

int ImportListByNumber(TDbCompetitorsImport& table, int listNumber, int edition,
                       const WideString& folder) {
    const TListDescriptor* row = FindListDescriptor(listNumber);
    // A list's records belong in its own table only.
    if (!row || !row->importer || table.GetListNumber() != listNumber)
        return 0;
    if (!row->handicapDefault)
        return row->importer(table, listNumber, edition, folder);
    return ImportWithHandicapDefault(
        table, [&] { return row->importer(table, listNumber, edition, folder); });
}

void RegisterListImporter() { SetListImporter(&ImportListByNumber); }
