/*
 * Implements the base of the time-record editors. The constructor builds the bib panel and the two
 * buttons, clears empty rows, loads the table and hands the sorted bibs to flow_. Every control
 * whose DBIndex gives a field is found by walking the form, and ApplyToControls runs one of its
 * modes over all of them. Once Prepare has run, flow_ decides when to load, compare and save,
 * calling back through the private overrides. LoadValues and SaveValues wrap their reads and
 * writes in transactions and retry while the file is busy. shownValues_ keeps each control's
 * loaded value, so Collect and Compare see only the operator's edits.
 */
#include "Common/Qxlib/dialogs/qxdialogcustomtimeinfosmodify.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxedittime.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/controls/qxupdown.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "platform/gui/extctrls.h"

#include <string>
#include <type_traits>
#include <variant>

using namespace platform;

namespace {

// The reads of a record: three attempts 75 ms apart while the file is busy.
constexpr int kLoadAttempts = 3;
constexpr int kLoadPauseMs = 75;

// The kinds of control that a DBIndex binds; any other control never is.
using TBoundControl =
    std::variant<TQXLabel*, TQXEditAlpha*, TQXEditNum*, TQXEditTime*, TQXComboBox*>;

// Each kind is tried in turn and the first cast that succeeds wins, so a control derived from two
// of these kinds counts as the earlier one.
std::optional<TBoundControl> AsBoundControl(TControl* control) {
    if (auto* label = dynamic_cast<TQXLabel*>(control))
        return label;
    if (auto* alpha = dynamic_cast<TQXEditAlpha*>(control))
        return alpha;
    if (auto* number = dynamic_cast<TQXEditNum*>(control))
        return number;
    if (auto* time = dynamic_cast<TQXEditTime*>(control))
        return time;
    if (auto* list = dynamic_cast<TQXComboBox*>(control))
        return list;
    return std::nullopt;
}

// Visits the bound controls in the order of the form, descending into group
// boxes (at any depth) and into no other container.
template <typename Visit> void ForEachBoundControl(const TWinControl* parent, Visit&& visit) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* control = parent->Controls(i);
        if (const std::optional<TBoundControl> bound = AsBoundControl(control)) {
            // A field of 0 means the DBIndex names no time-info field, and the control is skipped.
            // Because of the else below, a bound kind is never searched as a container.
            const int field =
                std::visit([](auto* c) { return BoundTimeInfoField(c->DBIndex()); }, *bound);
            if (field != 0)
                visit(*bound, field);
        } else if (const auto* box = dynamic_cast<const TCustomGroupBox*>(control)) {
            // The same visitor goes down depth first, so a box's controls are visited at the box's
            // place in its parent's order.
            ForEachBoundControl(box, visit);
        }
    }
}

// The value of an input control as a save writes it.
WideString ShownValue(const TQXEditAlpha* edit) { return edit->Text(); }
// Number, time and list controls all give an integer, written as decimal text (1234 gives "1234").
// Their comparison therefore goes by that integer, not by the text on screen.
template <typename C> WideString ShownValue(const C* control) {
    return DecimalWide(control->GetValue());
}

void SetUpInput(TQXEditAlpha* edit, const TQXDbCustomTimeInfos& table, int field) {
    edit->SetMaxLength(table.FieldLength(field));
}
void SetUpInput(TQXEditNum* edit, const TQXDbCustomTimeInfos& table, int field) {
    edit->SetDecimal(table.FieldDecimals(field));
    edit->SetMinimum(table.FieldMin(field));
    edit->SetMaximum(table.FieldMax(field));
}
// The pattern comes from the table's precision and seconds flag, and the field is not used. An
// empty pattern name leaves the control's own format in place.
void SetUpInput(TQXEditTime* edit, const TQXDbCustomTimeInfos& table, int) {
    const AnsiString pattern =
        RaceTimeFormatName(static_cast<unsigned>(table.TimePrecision()), table.TimeInSeconds());
    if (!pattern.empty())
        edit->SetTimeFormat(pattern);
}
void SetUpInput(TQXComboBox* list, const TQXDbCustomTimeInfos& table, int field) {
    // The items are cleared first, so a second SetUp rebuilds the list instead of adding the codes
    // twice.
    TQXDbCustomTimeInfos::TQXCodeTexts texts;
    table.FieldValueList(field, texts);
    list->ClearItems();
    for (const auto& [value, text] : texts)
        list->SetItem(value, text);
}

void ShowStored(TQXEditAlpha* edit, const TQXDbCustomTimeInfos& table, int bib, int field) {
    edit->SetText(table.ValueWide(bib, field));
}
// Every bound kind except free text takes the stored integer; ShowEmpty below likewise gives them
// 0 and free text an empty string.
template <typename C>
void ShowStored(C* control, const TQXDbCustomTimeInfos& table, int bib, int field) {
    control->SetValue(table.ValueInt(bib, field));
}

void ShowEmpty(TQXEditAlpha* edit) { edit->SetText(WideString()); }
template <typename C> void ShowEmpty(C* control) { control->SetValue(0); }

} // namespace

TQXDialogCustomTimeInfosModify::TQXDialogCustomTimeInfosModify(TComponent* owner,
                                                               TQXDbCompetitors* competitors,
                                                               TQXDbCustomTimeInfos* timeInfos)
    : TQXDialog(owner, false, false, 393, 370), competitors_(competitors), timeInfos_(timeInfos),
      flow_(*this) {
    SetName("QXDialogCustomTimeInfosModify");

    GroupBox1 = new TQXGroupBox(this);
    GroupBox1->SetParent(this);
    GroupBox1->SetBounds(8, 8, 377, 105);
    GroupBox1->SetCaption(GetCommonMessageText(300, u"Concurrent"));
    LabelInfo = new TQXLabelInfo(this);
    LabelInfo->SetParent(GroupBox1);
    LabelInfo->SetBounds(12, 22, 353, 25);
    PanelNum = new TPanel(this);
    PanelNum->SetParent(GroupBox1);
    PanelNum->SetBevelOuter(bvNone);
    PanelNum->SetBounds(12, 56, 353, 36);
    LabelNum = new TQXLabel(this);
    LabelNum->SetParent(PanelNum);
    LabelNum->SetAutoSize(false);
    LabelNum->SetAlignment(taRightJustify);
    LabelNum->SetBounds(0, 11, 150, 13);
    EditNum = new TQXEditNum(this);
    EditNum->SetParent(PanelNum);
    EditNum->SetBounds(156, 7, 80, 21);
    EditNum->SetDisplayZero(false);
    UDNum = new TQXUpDown(this);
    UDNum->SetParent(PanelNum);
    UDNum->SetOrientation(udHorizontal);
    UDNum->SetBounds(240, 7, 34, 21);
    UDNum->OnUp = [this](TObject*) { UDNumUp(); };
    UDNum->OnDown = [this](TObject*) { UDNumDown(); };

    TPngImage okPicture, cancelPicture;
    GetDialogButtonImages(&okPicture, &cancelPicture);
    auto addButton = [this](int right, const WideString& caption, const TPngImage& picture) {
        auto* button = new TQXButton(this);
        button->SetParent(this);
        // Each button is 100 wide, placed from the client's right and bottom edges and anchored
        // there. With offsets 232 and 124, Cancel spans right-232 to right-132 and Close spans
        // right-124 to right-24, leaving an 8-pixel gap.
        button->SetBounds(ClientWidth() - right, ClientHeight() - 44, 100, 30);
        button->SetAnchors(akRight | akBottom);
        button->SetCaption(caption);
        button->SetPngImage(&picture);
        return button;
    };
    BtnCancel = addButton(232, GetCommonMessageText(2, u"Annuler"), cancelPicture);
    BtnCancel->OnClick = [this](TObject*) { BtnCancelClick(); };
    BtnClose = addButton(124, GetCommonMessageText(3, u"Fermer"), okPicture);
    BtnClose->OnClick = [this](TObject*) { BtnCloseClick(); };
    // A false FormClose turns into caNone, which keeps the form open.
    OnClose = [this](TObject*, TCloseAction& action) {
        if (!FormClose())
            action = caNone;
    };

    // Rows left empty (by an editor closed without a value) go first; a
    // file that cannot be written now keeps them, which harms nothing.
    try {
        timeInfos_->DeleteEmptyRows();
    } catch (const TQXDbException&) {
    }
    timeInfos_->Load();
    TQXList2<int> bibs;
    timeInfos_->FillBibs(bibs);
    // The bib list is sorted before the flow gets a copy of it.
    bibs.Sort();
    flow_.Bibs().Assign(bibs);

    const int numberField = competitors_->NumberField();
    LabelNum->SetCaption(competitors_->Caption(numberField) + GetLabelSuffix());
    EditNum->SetMinimum(1);
    EditNum->SetMaximum(FieldEditMaximum(competitors_->MaxValue(numberField)));
    // The flow's upper bound is read back from the edit, so both use the same maximum.
    flow_.SetMaxBib(EditNum->Maximum());
    // The first listed bib is used, or 1 when no bib has a record.
    const int first = flow_.Bibs().First().value_or(1);
    EditNum->SetValue(first);
    flow_.SetCurrentBib(first);
    // The handler is set last, so the SetValue above switches nothing while the flow is still
    // being set up.
    EditNum->OnChange = [this](TObject*) { EditNumChange(); };
}

TQXDialogCustomTimeInfosModify::~TQXDialogCustomTimeInfosModify() {
    // No switch may run while the controls go.
    EditNum->OnChange = nullptr;
}

bool TQXDialogCustomTimeInfosModify::ApplyToControls(TMode mode,
                                                     std::map<int, WideString>* collected) {
    const TQXDbCustomTimeInfos& table = *timeInfos_;
    const int bib = flow_.CurrentBib();
    bool changed = false;
    // With the map emptied, differs() finds no kept value and answers true for every control until
    // a Load or Keep fills it again.
    if (mode == TMode::Clear)
        shownValues_.clear();
    ForEachBoundControl(this, [&](const TBoundControl& bound, int field) {
        std::visit(
            [&](auto* control) {
                using C = std::remove_pointer_t<decltype(control)>;
                if constexpr (std::is_same_v<C, TQXLabel>) {
                    if (mode == TMode::SetUp)
                        control->SetCaption(table.FieldCaption(field) + GetLabelSuffix());
                } else {
                    auto differs = [&] {
                        const auto kept = shownValues_.find(control);
                        return kept == shownValues_.end() || kept->second != ShownValue(control);
                    };
                    switch (mode) {
                    case TMode::SetUp:
                        // Enabling can only narrow here: a control that was already disabled, for
                        // instance by LockTimeFields, stays disabled.
                        control->SetEnabled(control->Enabled() && table.FieldEnabled(field));
                        SetUpInput(control, table, field);
                        break;
                    case TMode::Restrict:
                        control->SetEnabled(control->Enabled() && table.FieldEditable(field));
                        break;
                    case TMode::Load:
                        ShowStored(control, table, bib, field);
                        // The kept value is read back from the control after it took the stored
                        // value, not taken from the table. That way the later compare sees the
                        // same rendering on both sides.
                        shownValues_[control] = ShownValue(control);
                        break;
                    case TMode::Clear:
                        ShowEmpty(control);
                        break;
                    case TMode::Keep:
                        shownValues_[control] = ShownValue(control);
                        break;
                    case TMode::Collect:
                        // Disabled controls are never collected, and without a map the mode writes
                        // nothing.
                        if (control->Enabled() && differs() && collected)
                            (*collected)[field] = ShownValue(control);
                        break;
                    case TMode::Compare:
                        // Disabled controls never count as changed.
                        if (control->Enabled() && differs())
                            changed = true;
                        break;
                    }
                }
            },
            bound);
    });
    return changed;
}

// The counter read takes the file's read lock for the whole transaction, so
// the rows that follow come from the same state; a file that another
// program holds throws here, and the attempt is repeated.
void TQXDialogCustomTimeInfosModify::RefreshTable() {
    // The update counter read first is compared with the one the Load leaves behind. A difference
    // means the file changed between the two reads, and the throw fails this attempt.
    const int counter = timeInfos_->GetUpdateValue(timeInfos_->TableName());
    timeInfos_->Load();
    if (timeInfos_->LastUpdateValue() != counter)
        throw TQXDbException(AsciiToWide("SELECT * FROM " + timeInfos_->TableName()),
                             u"The time infos could not be read");
}

bool TQXDialogCustomTimeInfosModify::LoadValues() {
    // RetryWhileBusy returns whether an attempt got through. Commit is reached only after the
    // controls and AfterLoad have taken the record.
    const bool read = RetryWhileBusy(
        [this] {
            TQXDbTransactionGuard guard;
            guard.Begin(timeInfos_);
            RefreshTable();
            ApplyToControls(TMode::Load);
            AfterLoad();
            guard.Commit();
        },
        kLoadAttempts, kLoadPauseMs);
    if (!read) {
        // Nothing of another bib may stay on show: it would be taken for
        // this bib's record.
        ApplyToControls(TMode::Clear);
        MsgError(u"Error loading values...");
    }
    // The competitor line is updated whether or not the read succeeded.
    ShowCompetitor();
    return read;
}

void TQXDialogCustomTimeInfosModify::ShowCompetitor() {
    const int bib = flow_.CurrentBib();
    // A current bib of 0 shows an empty competitor line.
    if (bib == 0) {
        LabelInfo->SetCaption(WideString());
        return;
    }
    WideString name = u"???";
    if (const int record = competitors_->FindByNumber(bib))
        name = competitors_->FieldText(record, competitors_->FieldCount() + 1);
    LabelInfo->SetCaption(DecimalWide(bib) + u" - " + name);
}

bool TQXDialogCustomTimeInfosModify::SaveValues() {
    // When the flow holds no readable record, nothing is written and the call reports success.
    if (!flow_.HoldsRecord())
        return true;
    std::map<int, WideString> changed;
    ApplyToControls(TMode::Collect, &changed);
    const int bib = flow_.CurrentBib();
    try {
        WriteWhileBusy([&] {
            TQXDbTransactionGuard guard;
            guard.Begin(timeInfos_);
            // The row is added before the fields are set, so a bib without a record still gets a
            // row to write into.
            timeInfos_->AddRow(bib);
            for (const auto& [field, text] : changed)
                timeInfos_->SetValueWide(bib, field, text);
            BeforeSaveCommit();
            guard.Commit();
        });
    } catch (const TQXDbException& e) {
        // The table's rows in memory took part of what the file lost.
        timeInfos_->Reload();
        MsgError(e.Message());
        return false;
    }
    // After a successful write, the values now shown become the baseline, so a save with no
    // further edits writes nothing.
    ApplyToControls(TMode::Keep);
    return true;
}

bool TQXDialogCustomTimeInfosModify::IsModified() {
    // Without a held record there is nothing to compare.
    if (!flow_.HoldsRecord())
        return false;
    try {
        TQXDbTransactionGuard guard;
        guard.Begin(timeInfos_);
        bool modified = ApplyToControls(TMode::Compare);
        // IsExtraModified sits before the ||, so it runs even when a control already differs.
        modified = IsExtraModified() || modified;
        guard.Commit();
        return modified;
    } catch (const TQXDbException&) {
        return true;
    }
}

void TQXDialogCustomTimeInfosModify::LockTimeFields() { ApplyToControls(TMode::Restrict); }

void TQXDialogCustomTimeInfosModify::SetBibList(const TQXList2<int>& bibs) {
    flow_.Bibs().Assign(bibs);
    // The flow's current bib follows whatever the bib edit now holds.
    flow_.SetCurrentBib(EditNum->GetCurrentValue());
}

void TQXDialogCustomTimeInfosModify::AddBibs(const TQXList2<int>& bibs) {
    flow_.Bibs().AddBibs(bibs);
    flow_.SetCurrentBib(EditNum->GetCurrentValue());
}

// Once prepared the switch decides: after a save that failed the bib edit
// goes back to the bib whose edits it shows.
void TQXDialogCustomTimeInfosModify::SelectBib(int bib) {
    if (bib == 0)
        return;
    EditNum->SetValue(bib);
    // Before the flow is ready, the current bib is set here directly; once it is ready, the
    // SetValue above fires EditNumChange and the flow's SwitchTo takes it.
    if (!flow_.Ready())
        flow_.SetCurrentBib(bib);
}

void TQXDialogCustomTimeInfosModify::Prepare() {
    // The controls get their rules and limits before flow_.Prepare loads the current bib into
    // them.
    ApplyToControls(TMode::SetUp);
    flow_.Prepare();
}

void TQXDialogCustomTimeInfosModify::ConfirmExternalChange(int bib, const WideString& question) {
    flow_.ConfirmExternalChange(bib, EditNum->GetCurrentValue(), question);
}

void TQXDialogCustomTimeInfosModify::DoShortCut(uint16_t key, bool& handled) {
    // Page Up steps to the previous listed bib and Page Down to the next; every other key goes to
    // the base dialog.
    if (key == VK_PRIOR) {
        UDNumDown();
        handled = true;
    } else if (key == VK_NEXT) {
        UDNumUp();
        handled = true;
    } else {
        TQXDialog::DoShortCut(key, handled);
    }
}

// Every change of the bib edit, whether typed, stepped or set in code, goes through the flow's
// SwitchTo.
void TQXDialogCustomTimeInfosModify::EditNumChange() { flow_.SwitchTo(EditNum->GetCurrentValue()); }

void TQXDialogCustomTimeInfosModify::StepTo(std::optional<int> bib) {
    // Without a next or previous bib the edit stays as it is. Otherwise the new value fires
    // EditNumChange.
    if (bib)
        EditNum->SetValue(*bib);
}

void TQXDialogCustomTimeInfosModify::UDNumUp() {
    // The step is taken from the value the bib edit holds now, not from the flow's current bib.
    StepTo(flow_.Bibs().Next(EditNum->GetCurrentValue()));
}

void TQXDialogCustomTimeInfosModify::UDNumDown() {
    StepTo(flow_.Bibs().Previous(EditNum->GetCurrentValue()));
}

void TQXDialogCustomTimeInfosModify::BtnCloseClick() {
    SetModalResult(mrOk);
    DefaultBtnClick(BtnClose);
}

void TQXDialogCustomTimeInfosModify::BtnCancelClick() {
    // The flow reloads before the cancel result is set. FormClose then passes that result to
    // MayClose through ModalResult.
    flow_.Reload();
    SetModalResult(TQXTimeRecordFlow::kResultCancel);
    DefaultBtnClick(BtnCancel);
}

// MayClose gets the modal result set by the button or the close, and its answer decides whether
// OnClose keeps the form open.
bool TQXDialogCustomTimeInfosModify::FormClose() { return flow_.MayClose(ModalResult()); }

void TQXDialogCustomTimeInfosModify::ShowBib(int bib) { EditNum->SetValue(bib); }
