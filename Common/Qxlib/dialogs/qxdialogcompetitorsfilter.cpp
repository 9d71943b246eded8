/*
 * Edits one filter of a record table in three criteria rows inside a group box, where each row
 * pairs a field combo with stacked value controls and shows only the ones that fit the field's
 * type. When the dialog shows, ShowFilter copies the bound filter into the controls with the
 * change handlers detached, then attaches them again. Each later edit rebuilds the automatic title
 * and stores the controls into a scratch filter from the table to count the records it selects.
 * Closing with Ok writes the controls into the bound filter through StoreFilter. Load and Save
 * move a filter through its text form and a ".flt" file without touching the bound filter.
 */
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilter.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxcomboboxtext.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditdate.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/controls/qxradiobutton.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "Common/Qxlib/dialogs/qxdialogopensave.h"
#include "Common/Qxlib/dialogs/qxfilterrules.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_listfiles.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"

#include <map>
#include <string>

using namespace platform;

namespace {

// Rows sit 32 apart in the group box: row 0 at 22, row 1 at 54 and row 2 at 86. Row 2 ends at 107,
// above the mode radio buttons at 118 and 138.
constexpr int kRowsTop = 22;
constexpr int kRowPitch = 32;

// The From and To labels start hidden. ShowRowControls shows them only for number and date fields,
// which is why CreateRow leaves them out of its hiding loop.
TQXLabel* AddRowLabel(TComponent* owner, TWinControl* parent, int left, int top,
                      const WideString& caption) {
    auto* label = new TQXLabel(owner);
    label->SetParent(parent);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetAlignment(taLeftJustify);
    label->SetCaption(caption);
    label->SetVisible(false);
    return label;
}

// Copies the field's decimals and minimum from the table, and its maximum through
// FieldEditMaximum. ShowFilter calls it before it sets the range values, so the edits already hold
// the field's limits when they receive them.
void SetNumberBounds(TQXEditNum* edit, const TQXDbCompetitors& table, int field) {
    edit->SetDecimal(table.Decimals(field));
    edit->SetMinimum(table.MinValue(field));
    edit->SetMaximum(FieldEditMaximum(table.MaxValue(field)));
}

} // namespace

// Joins the message text, the visible pattern and, after '|', the pattern the file dialogs match.
WideString CompetitorsFilterFileFilter() {
    return GetCommonMessageText(114, u"Fichier Filtre") + u" (*.flt)|*.flt";
}

// No owner is given, so the caller deletes the dialog.
TQXDialogCompetitorsFilter*
MakeCompetitorsFilterDialog(TQXDbCompetitors* table, TQXCompetitorsFilter* filter, bool showTitle) {
    return new TQXDialogCompetitorsFilter(nullptr, table, filter, showTitle);
}

TQXDialogCompetitorsFilter::TQXDialogCompetitorsFilter(TComponent* owner, TQXDbCompetitors* table,
                                                       TQXCompetitorsFilter* filter, bool showTitle)
    : TQXDialog(owner, false, false, 603, 258), showTitle_(showTitle), filter_(filter),
      table_(table) {
    SetName("QXDialogCompetitorsFilter");
    SetCaption(GetCommonMessageText(380, u"Filtre"));

    // RB1 (all criteria) starts checked, and ShowFilter sets both buttons again from the filter's
    // mode.
    GB1 = AddControl<TQXGroupBox>(this, this, 0, 8, 609, 166);
    GB1->SetCaption(GetCommonMessageText(382, u"Champs et critères"));
    RB1 = AddControl<TQXRadioButton>(this, GB1, 16, 118, 270, 18);
    RB1->SetCaption(GetCommonMessageText(383, u"Tous les critères doivent être respectés"));
    RB2 = AddControl<TQXRadioButton>(this, GB1, 16, 138, 270, 18);
    RB2->SetCaption(GetCommonMessageText(384, u"Au moins un des critères doit être respecté"));
    RB1->SetChecked(true);

    LabelInfoNumber = AddControl<TQXLabelInfo>(this, this, 8, 180, 145, 25);
    LabelName = AddControl<TQXLabel>(this, this, 8, 186, 292, 13);
    LabelName->SetAutoSize(false);
    LabelName->SetAlignment(taRightJustify);
    EditName = AddControl<TQXEditAlpha>(this, this, 304, 182, 296, 21);
    // The title row stays hidden without showTitle, but EditName still receives the automatic
    // title, and StoreFilter writes it as the filter's name either way.
    LabelName->SetVisible(false);
    EditName->SetVisible(false);
    if (showTitle_) {
        LabelName->SetCaption(GetCommonMessageText(381, u"Titre du filtre:"));
        LabelName->SetVisible(true);
        EditName->SetVisible(true);
    }

    BtnLoad = AddControl<TQXButton>(this, this, 16, 222, 100, 30);
    BtnLoad->SetCaption(GetCommonMessageText(4, u"Charger"));
    BtnLoad->OnClick = [this](TObject*) { BtnLoadClick(); };
    BtnSave = AddControl<TQXButton>(this, this, 120, 222, 100, 30);
    BtnSave->SetCaption(GetCommonMessageText(5, u"Enregistrer"));
    BtnSave->OnClick = [this](TObject*) { BtnSaveClick(); };

    AddOkCancelButtons(this, true, true);
    for (int row = 0; row < kRowCount; ++row)
        CreateRow(row);

    // The filter is shown once per showing, before the window appears; the
    // activations that follow a message box or a file dialog leave the
    // operator's edits alone.
    OnShow = [this](TObject*) { FormShow(); };
    // Only an Ok close rewrites the bound filter, so Cancel or the close box leaves it as it was.
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
}

// Item 0 of the field combo is the empty entry meaning "no criterion". The other items are keyed
// by field number, so GetValue returns the field itself.
void TQXDialogCompetitorsFilter::CreateRow(int row) {
    const int top = kRowsTop + kRowPitch * row;
    TRow& r = Rows[static_cast<size_t>(row)];

    r.Field = AddControl<TQXComboBox>(this, GB1, 16, top, 270, 21);
    r.Field->SetItem(0, u"");
    std::map<int, WideString> captions;
    table_->FieldCaptions(captions, true, false);
    for (const auto& [field, caption] : captions)
        r.Field->SetItem(field, caption);
    // A drop-down as long as the item count lists every field without scrolling.
    r.Field->SetDropDownCount(r.Field->ItemCount());
    r.Field->SetValue(0);

    r.Operator = AddControl<TQXButton>(this, GB1, 316, top, 22, 21);
    r.Operator->SetCaption(FilterOperatorCaption(cfoEqual, u""));
    // ValueList and Text share one position, and so do the From/To number and date edits. Only the
    // pair that fits the field's type is ever visible.
    r.ValueList = AddControl<TQXComboBox>(this, GB1, 340, top, 246, 21);
    r.Text = AddControl<TQXComboBoxText>(this, GB1, 340, top, 246, 21);
    r.FromLabel = AddRowLabel(this, GB1, 316, top + 3, GetCommonMessageText(147, u"De"));
    r.ToLabel = AddRowLabel(this, GB1, 446, top + 3, GetCommonMessageText(148, u"à"));
    r.FromNumber = AddControl<TQXEditNum>(this, GB1, 346, top, 90, 21);
    r.ToNumber = AddControl<TQXEditNum>(this, GB1, 466, top, 90, 21);
    // Zero is the "no bound" value and is not displayed, so an untouched range shows blank edits.
    for (TQXEditNum* edit : {r.FromNumber, r.ToNumber}) {
        edit->SetDisplayZero(false);
        edit->SetValue(0);
    }
    r.FromDate = AddControl<TQXEditDate>(this, GB1, 346, top, 90, 21);
    r.ToDate = AddControl<TQXEditDate>(this, GB1, 466, top, 90, 21);
    for (TQXEditDate* edit : {r.FromDate, r.ToDate})
        edit->SetValue(TodayDays());
    // The check box has no size of its own and only needs its place at the row's top.
    r.Check = new TQXCheckBox(this);
    r.Check->SetParent(GB1);
    r.Check->SetLeft(316);
    r.Check->SetTop(top);
    r.Check->SetCaption(u"");

    for (TControl* control :
         std::initializer_list<TControl*>{r.Operator, r.ValueList, r.Text, r.FromNumber, r.ToNumber,
                                          r.FromDate, r.ToDate, r.Check})
        control->SetVisible(false);
}

// ShowFilter fills many controls at once and runs this with false first, so that each set value
// does not trigger a title rebuild and a record count. All rows share the same handlers:
// FieldSelect and OperatorClick find their row by sender, while value changes need no row.
void TQXDialogCompetitorsFilter::ConnectHandlers(bool connected) {
    const TNotifyEvent fieldSelect = [this](TObject* sender) { FieldSelect(sender); };
    const TNotifyEvent operatorClick = [this](TObject* sender) { OperatorClick(sender); };
    const TNotifyEvent valueChange = [this](TObject*) { ValueChange(); };
    const TNotifyEvent modeClick = [this](TObject*) { ModeClick(); };
    // Detaching assigns an empty TNotifyEvent to every event that attaching sets.
    auto handler = [connected](const TNotifyEvent& event) {
        return connected ? event : TNotifyEvent();
    };
    for (TRow& r : Rows) {
        r.Field->OnSelect = handler(fieldSelect);
        r.Operator->OnClick = handler(operatorClick);
        r.ValueList->OnSelect = handler(valueChange);
        r.Text->OnChange = handler(valueChange);
        r.FromNumber->OnChange = handler(valueChange);
        r.ToNumber->OnChange = handler(valueChange);
        r.FromDate->OnChange = handler(valueChange);
        r.ToDate->OnChange = handler(valueChange);
        r.Check->OnClick = handler(valueChange);
    }
    RB1->OnClick = handler(modeClick);
    RB2->OnClick = handler(modeClick);
}

void TQXDialogCompetitorsFilter::FormShow() { ShowFilter(filter_); }

void TQXDialogCompetitorsFilter::FormClose() {
    if (ModalResult() == mrOk)
        StoreFilter(filter_);
}

// Handlers go off before any control changes. They come back on only after the count, at the end.
void TQXDialogCompetitorsFilter::ShowFilter(TQXCompetitorsFilter* filter) {
    ConnectHandlers(false);
    EditName->SetText(filter->Name);
    // Recording the loaded name as the automatic title lets UpdateTitle replace it on the first
    // criteria change. A name the operator types afterwards stays.
    lastAutomaticTitle_ = filter->Name;
    // Mode 0 checks RB1 and mode 1 checks RB2.
    RB1->SetChecked(filter->Mode == 0);
    RB2->SetChecked(filter->Mode == 1);

    for (int row = 0; row < kRowCount; ++row) {
        TRow& r = Rows[static_cast<size_t>(row)];
        // Each row is reset to "no field" first, so rows past the filter's conditions end up
        // empty.
        r.Field->SetValue(0);
        // Filter conditions are numbered from 1, so row 0 reads condition 1.
        const int position = row + 1;
        const int field = filter->Fields.Get(position); // 0 beyond the conditions
        if (field == 0)
            continue;
        r.Field->SetValue(field);
        r.Operator->SetCaption(
            FilterOperatorCaption(filter->Operations.Get(position), r.Operator->Caption()));
        const WideString& value = filter->Values.Get(position);
        switch (table_->FieldType(field)) {
        case qftText:
            r.Text->SetText(value);
            break;
        case qftDecimal:
            SetNumberBounds(r.FromNumber, *table_, field);
            SetNumberBounds(r.ToNumber, *table_, field);
            // A range value holds two bounds: FilterRangeBound 1 is the From bound and 2 is the To
            // bound.
            r.FromNumber->SetValue(FilterRangeBound(value, 1));
            r.ToNumber->SetValue(FilterRangeBound(value, 2));
            break;
        case qftDate:
            r.FromDate->SetValue(FilterRangeBound(value, 1));
            r.ToDate->SetValue(FilterRangeBound(value, 2));
            break;
        case qftBoolean:
            // Only the text "1" checks the box. Any other value leaves it unchecked.
            r.Check->SetChecked(value == u"1");
            break;
        case qftListCode:
            // The list items are filled only by ShowRowControls, so the code is kept until then.
            // Text that is not a number gives code 0.
            r.CodeToSelect = StrToIntDef(value, 0);
            break;
        default:
            break;
        }
    }
    // A second pass shows each row's controls once every row holds its values. Title and count are
    // off here: the title keeps the loaded name, and the count runs just once below.
    for (int row = 0; row < kRowCount; ++row)
        ShowRowControls(row, Rows[static_cast<size_t>(row)].Field->GetValue(), false, false);
    UpdateSelectionCount();
    ConnectHandlers(true);
}

// Every call hides all of the row's value controls first, so changing a row's field never leaves
// the previous type's controls showing.
void TQXDialogCompetitorsFilter::ShowRowControls(int row, int field, bool updateTitle,
                                                 bool updateCount) {
    if (row < 0 || row >= kRowCount)
        return;
    TRow& r = Rows[static_cast<size_t>(row)];
    for (TControl* control :
         std::initializer_list<TControl*>{r.Operator, r.ValueList, r.Text, r.FromLabel, r.ToLabel,
                                          r.FromNumber, r.ToNumber, r.FromDate, r.ToDate, r.Check})
        control->SetVisible(false);

    if (field != 0) {
        switch (table_->FieldType(field)) {
        case qftText: {
            r.Text->SetMaxLength(table_->MaxLength(field));
            // A failed read keeps the suggestions the box had.
            TQXList2<WideString> values;
            bool read = true;
            try {
                table_->QuerySelectDistinct(values, field, nullptr);
            } catch (const TQXDbException&) {
                read = false;
            }
            if (read) {
                // Refilling the list must neither change nor report the typed text.
                TNotifyEvent onChange = std::move(r.Text->OnChange);
                r.Text->OnChange = nullptr;
                const WideString typed = r.Text->Text();
                r.Text->ClearItems();
                for (int i = 1; i <= values.Count(); ++i)
                    r.Text->AddItem(values.Get(i));
                r.Text->SetText(typed);
                r.Text->OnChange = std::move(onChange);
            }
            // The operator button appears only for text and list fields. StoreFilter reads it only
            // for those two types.
            r.Operator->SetVisible(true);
            r.Text->SetVisible(true);
            r.Text->SetFocus();
            break;
        }
        case qftDecimal:
            SetNumberBounds(r.FromNumber, *table_, field);
            SetNumberBounds(r.ToNumber, *table_, field);
            for (TControl* control :
                 std::initializer_list<TControl*>{r.FromLabel, r.ToLabel, r.FromNumber, r.ToNumber})
                control->SetVisible(true);
            r.FromNumber->SetFocus();
            break;
        case qftBoolean:
            r.Check->SetVisible(true);
            r.Check->SetFocus();
            break;
        case qftDate:
            for (TControl* control :
                 std::initializer_list<TControl*>{r.FromLabel, r.ToLabel, r.FromDate, r.ToDate})
                control->SetVisible(true);
            r.FromDate->SetFocus();
            break;
        case qftListCode: {
            // A code that ShowFilter left takes priority. Otherwise the list's current selection
            // is kept. For example, ShowFilter leaves 3, the list is refilled, 3 is selected, and
            // the reset to -1 makes later showings keep whatever the operator picks.
            const int code = r.CodeToSelect >= 0 ? r.CodeToSelect : r.ValueList->GetValue();
            TQXListRef<int, WideString> list;
            table_->ValueList(field, list);
            r.ValueList->ClearItems();
            for (int i = 1; i <= list.Count(); ++i)
                r.ValueList->SetItem(list.GetKey(i), list.GetValueAt(i));
            r.ValueList->SetValue(code);
            r.CodeToSelect = -1;
            r.Operator->SetVisible(true);
            r.ValueList->SetVisible(true);
            r.ValueList->SetFocus();
            break;
        }
        default:
            break;
        }
    }
    if (updateTitle)
        UpdateTitle();
    if (updateCount)
        UpdateSelectionCount();
}

// Produces the value text in the form that ShowFilter reads back. Number and date ranges go
// through FilterRangeText, the list code becomes its decimal text, and the check becomes "1" or
// "0". Any other type gives an empty text.
WideString TQXDialogCompetitorsFilter::RowValue(int row) {
    TRow& r = Rows[static_cast<size_t>(row)];
    switch (table_->FieldType(r.Field->GetValue())) {
    case qftText:
        return r.Text->Text();
    case qftDecimal:
        return FilterRangeText(r.FromNumber->GetValue(), r.ToNumber->GetValue());
    case qftDate:
        return FilterRangeText(r.FromDate->GetValue(), r.ToDate->GetValue());
    case qftListCode:
        return DecimalWide(r.ValueList->GetValue());
    case qftBoolean:
        return r.Check->Checked() ? u"1" : u"0";
    default:
        return WideString();
    }
}

// Clears the target and rebuilds it, so conditions the rows do not show are dropped. Rows with no
// field add no condition.
void TQXDialogCompetitorsFilter::StoreFilter(TQXCompetitorsFilter* filter) {
    filter->Clear();
    filter->SetName(EditName->Text());
    filter->SetMode(RB2->Checked() ? 1 : 0);
    for (int row = 0; row < kRowCount; ++row) {
        TRow& r = Rows[static_cast<size_t>(row)];
        const int field = r.Field->GetValue();
        if (field == 0)
            continue;
        const TQXDbCompetitorsFieldType type = table_->FieldType(field);
        // Types whose operator button stays hidden always store cfoEqual. The stored operator of
        // those conditions is therefore not kept.
        const TQXCompetitorsFilterOperation operation =
            type == qftText || type == qftListCode ? FilterOperationOfCaption(r.Operator->Caption())
                                                   : cfoEqual;
        filter->AddCondition(field, operation, RowValue(row));
    }
}

// The field's caption, the label suffix and a space come first. The value part that follows is
// chosen by which value control is visible: the selected list item (empty if none), the text with
// "<> " before it for the not-equal operator, a range joined by the To label's caption ("à" by
// default), or, for a check box, the caption again with "<> " before it when the box is unchecked.
WideString TQXDialogCompetitorsFilter::TitlePart(int row) {
    TRow& r = Rows[static_cast<size_t>(row)];
    const int field = r.Field->GetValue();
    const WideString caption = table_->Caption(field);
    WideString part = caption + GetLabelSuffix() + u" ";
    auto range = [&](const WideString& from, const WideString& to) {
        return from + u" " + r.ToLabel->Caption() + u" " + to;
    };
    if (r.ValueList->Visible()) {
        part += r.ValueList->ItemIndex() >= 0 ? r.ValueList->Item(r.ValueList->ItemIndex())
                                              : WideString();
    } else if (r.Text->Visible()) {
        if (FilterOperationOfCaption(r.Operator->Caption()) == cfoNotEqual)
            part += u"<> ";
        part += r.Text->Text();
    } else if (r.FromNumber->Visible()) {
        part +=
            range(AnsiToWide(FormatScaledInt(r.FromNumber->GetValue(), r.FromNumber->Decimal())),
                  AnsiToWide(FormatScaledInt(r.ToNumber->GetValue(), r.ToNumber->Decimal())));
    } else if (r.FromDate->Visible()) {
        part += range(DateDaysToText(r.FromDate->GetValue()), DateDaysToText(r.ToDate->GetValue()));
    } else if (r.Check->Visible()) {
        if (!r.Check->Checked())
            part += u"<> ";
        part += caption;
    }
    return part;
}

// The title is rebuilt only while the box is empty or still shows the last automatic title.
// Emptying the box turns the automatic title back on.
void TQXDialogCompetitorsFilter::UpdateTitle() {
    const WideString shown = EditName->Text();
    if (!shown.empty() && shown != lastAutomaticTitle_)
        return; // the operator's own title
    lastAutomaticTitle_.clear();
    // The parts of the rows that have a field are joined with " / ". For example, two criteria
    // give "part 1 / part 2", and rows with no field add nothing.
    for (int row = 0; row < kRowCount; ++row) {
        if (Rows[static_cast<size_t>(row)].Field->GetValue() == 0)
            continue;
        if (!lastAutomaticTitle_.empty())
            lastAutomaticTitle_ += u" / ";
        lastAutomaticTitle_ += TitlePart(row);
    }
    EditName->SetText(lastAutomaticTitle_);
}

// The count uses what the controls describe now, stored into a scratch filter that SmartPtr frees,
// not the bound filter. It shows the selected and total record counts, such as "12/40".
void TQXDialogCompetitorsFilter::UpdateSelectionCount() {
    SmartPtr<TQXCompetitorsFilter> filter(table_->NewFilter());
    StoreFilter(filter.get());
    TQXList2<int> keys;
    table_->Select(keys, TQXList2<int>(), filter.get());
    LabelInfoNumber->SetCaption(GetCommonMessageText(142, u"Sélection") + GetLabelSuffix() + u" " +
                                DecimalWide(keys.Count()) + u"/" + DecimalWide(table_->Count()));
}

void TQXDialogCompetitorsFilter::FieldSelect(TObject* sender) {
    for (int row = 0; row < kRowCount; ++row)
        if (Rows[static_cast<size_t>(row)].Field == sender)
            ShowRowControls(row, Rows[static_cast<size_t>(row)].Field->GetValue(), true, true);
}

// Each click moves the row's button to the next operator caption. The caption is the operator
// itself, since StoreFilter and TitlePart decode it.
void TQXDialogCompetitorsFilter::OperatorClick(TObject* sender) {
    for (TRow& r : Rows)
        if (r.Operator == sender)
            r.Operator->SetCaption(NextFilterOperatorCaption(r.Operator->Caption()));
    UpdateTitle();
    UpdateSelectionCount();
}

void TQXDialogCompetitorsFilter::ValueChange() {
    UpdateTitle();
    UpdateSelectionCount();
}

// The title does not depend on the mode, so only the count changes.
void TQXDialogCompetitorsFilter::ModeClick() { UpdateSelectionCount(); }

void TQXDialogCompetitorsFilter::BtnLoadClick() {
    TQXDialogOpenSave* files = GetOpenSaveDialog();
    if (!files->OpenFile(CompetitorsFilterFileFilter()))
        return;
    // A file that cannot be read shows an empty filter.
    TQXList2<WideString> lines;
    // The lines read from the file are joined back into one text, then parsed into a scratch
    // filter. The bound filter changes only if the dialog later ends with Ok.
    LoadListFromFile(lines, files->GetFileName());
    SmartPtr<TQXCompetitorsFilter> loaded(table_->NewFilter());
    loaded->LoadFromText(JoinListLines(lines));
    ShowFilter(loaded.get());
}

// Saves what the controls describe, through a scratch filter, so the bound filter stays as it was.
// A cancelled file dialog saves nothing.
void TQXDialogCompetitorsFilter::BtnSaveClick() {
    TQXDialogOpenSave* files = GetOpenSaveDialog();
    if (!files->SaveFile(CompetitorsFilterFileFilter(), true, u"flt"))
        return;
    const WideString path = files->GetFileName();
    SmartPtr<TQXCompetitorsFilter> saved(table_->NewFilter());
    StoreFilter(saved.get());
    TQXList2<WideString> lines;
    SplitLinesToList(lines, saved->SaveToText());
    if (!SaveListToFile(lines, path))
        ReportFileNotSaved(path);
}
