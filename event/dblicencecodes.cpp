// The licence-code table and the competitors' ticket field that follows it.

#include "event/dblicencecodes.h"

#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "event/dbcompetitors.h"
#include "event/parameters.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Field n is named kColumns[n - 1], so only fields 1 to 5 have names of their own.
constexpr std::array<const char*, 5> kColumns{
    "C_COMP_IDX", "C_DATE", "C_USED_BY_HEAT", "C_TIC_CODE", "C_TIC_TYPE",
};

} // namespace

// The parameters table starts unowned. AttachParametersTable can later hand over ownership.
TDbLicenceCodes::TDbLicenceCodes(bool readOnly, const AnsiString& tableName, TParameters* context,
                                 TQXDbParameters* parameters)
    : TQXDbCompetitors(FieldCountValue, readOnly, tableName), context_(context),
      parameters_(parameters) {}

TDbLicenceCodes::~TDbLicenceCodes() = default;

void TDbLicenceCodes::SetParametersTable(TQXDbParameters* parameters) {
    AttachParametersTable(parameters, false);
}

void TDbLicenceCodes::AttachParametersTable(TQXDbParameters* parameters, bool owned) {
    parameters_.Attach(parameters, owned);
}

bool TDbLicenceCodes::IsFieldAvailable(int field) const {
    return field >= 1 && field <= FieldCount();
}

AnsiString TDbLicenceCodes::ColumnName(int field) const {
    if (field < 1)
        return AnsiString();
    if (field <= static_cast<int>(kColumns.size()))
        return kColumns[static_cast<size_t>(field - 1)];
    char name[16];
    // Higher fields become "C_I" plus at least two digits, so field 6 gives "C_I06" and field 12
    // gives "C_I12". Sixteen bytes hold any int.
    std::snprintf(name, sizeof name, "C_I%02d", field);
    return name;
}

TQXDbCompetitorsFieldType TDbLicenceCodes::FieldType(int field) const {
    // The ticket code and every field after the ticket type hold text, and the remaining fields
    // are decimal.
    return field == TicketCodeField() || field > TicketTypeField() ? qftText : qftDecimal;
}

int TDbLicenceCodes::MaxValue(int) const { return MaxIntValue(); }

TQXCompetitorsFilter* TDbLicenceCodes::NewFilter() const { return new TQXCompetitorsFilter(); }

TQXDbCompetitors* TDbLicenceCodes::Competitors() const {
    // Without a context there are no competitors, and AfterAdd and BeforeDelete leave the ticket
    // field alone.
    return context_ ? context_->GetDbCompetitors() : nullptr;
}

void TDbLicenceCodes::AfterAdd(TQXFieldTextMap& values) {
    TQXDbCompetitors* competitors = Competitors();
    auto it = values.find(CompetitorField());
    // A missing or unreadable competitor field reads as 0 through StrToIntDef, and then no
    // competitor is touched.
    const int competitor = it != values.end() ? StrToIntDef(it->second, 0) : 0;
    if (competitors && competitor != 0)
        competitors->UpdateRecord(competitor, {{cfTicket, u"1"}});
}

// Runs before the record goes, so the code being deleted is among those
// found: fewer than two means it was the competitor's last. A selection that
// cannot be read tells nothing about the others, and the field stays.
void TDbLicenceCodes::BeforeDelete(int key) {
    TQXDbCompetitors* competitors = Competitors();
    if (!competitors)
        return;
    const int competitor = FieldInt(key, CompetitorField());
    // A code tied to no competitor has no ticket field to clear.
    if (competitor == 0)
        return;
    std::unique_ptr<TQXCompetitorsFilter> filter(NewFilter());
    filter->AddCondition(CompetitorField(), cfoEqual, DecimalWide(competitor));
    TQXList2<int> keys;
    if (!ReadListBounded([&] { QuerySelect(keys, TQXList2<int>(), filter.get()); }))
        return;
    if (keys.Count() < 2)
        competitors->UpdateRecordChecked(competitor, {{cfTicket, u"0"}});
}

WideString TDbLicenceCodes::GetTicketCode(int competitor, int type) {
    std::unique_ptr<TQXCompetitorsFilter> filter(NewFilter());
    filter->AddCondition(CompetitorField(), cfoEqual, DecimalWide(competitor));
    filter->AddCondition(TicketTypeField(), cfoEqual, DecimalWide(type));
    TQXList2<int> keys;
    // Every code of that competitor and type is selected. With several matches, the entry at
    // position Count() is read, and with none the text is empty.
    Select(keys, TQXList2<int>(), filter.get());
    if (keys.Count() == 0)
        return WideString();
    return FieldDisplayText(keys.Get(keys.Count()), TicketCodeField());
}
