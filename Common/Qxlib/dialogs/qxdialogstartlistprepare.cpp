/*
 * Builds and drives the dialog that narrows a list of candidate numbers and adds them to a
 * start-list editor. The constructor copies the candidates into both candidates_ and selection_,
 * lays out the controls, and ends with UpdateCounts so the labels and the quantity edit match the
 * selection. Both filter buttons rebuild selection_ from candidates_ through the competitors
 * table's SelectNumbers, then refresh the counts. The add button turns the selection into an order
 * through BiboCounts and BiboAdditionOrder and appends it to the editor. selectionFilter_ and
 * filterList_ persist between clicks, so each filter edit starts from the previous one.
 */
#include "Common/Qxlib/dialogs/qxdialogstartlistprepare.h"

#include "Common/Qxlib/containers/qxlistops.h"
#include "Common/Qxlib/containers/qxlistunique.h"
#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/controls/qxpictures.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilter.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilterslist.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "Common/Qxlib/dialogs/qxdialogstartlist.h"
#include "Common/Qxlib/dialogs/qxstartlistrules.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibparameters.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <memory>
#include <string>

using namespace platform;

namespace {

constexpr int kLabelWidth = 150;

// Every group box shares left 8 and width 355; only the top, height and caption vary.
TQXGroupBox* AddGroupBox(TComponent* owner, TWinControl* parent, int top, int height,
                         const WideString& caption) {
    auto* box = AddControl<TQXGroupBox>(owner, parent, 8, top, 355, height);
    box->SetCaption(caption);
    return box;
}

// Count labels and number edits share the column at 164, so the values of both group boxes line
// up.
TQXLabelInfo* AddCount(TComponent* owner, TWinControl* parent, int top) {
    auto* info = AddControl<TQXLabelInfo>(owner, parent, 164, top, 60, 20);
    return info;
}

TQXEditNum* AddNumber(TComponent* owner, TWinControl* parent, int top) {
    auto* edit = AddControl<TQXEditNum>(owner, parent, 164, top, 60, 21);
    return edit;
}

} // namespace

// competitors must not be null: the initializer calls its NewFilter before the body runs, and that
// filter is kept for every later filter click.
TQXDialogStartListPrepare::TQXDialogStartListPrepare(TComponent* owner, TQXDialogStartList* editor,
                                                     TQXDbCompetitors* competitors,
                                                     const TQXList2<int>& candidates)
    : TQXDialog(owner, false, false, 371, 273), editor_(editor), competitors_(competitors),
      selectionFilter_(competitors->NewFilter()) {
    SetName("QXDialogStartListPrepare");
    candidates_.Assign(candidates);
    // Before any filtering the selection is every candidate, so "Ajouter" can add them all.
    selection_.Assign(candidates);

    GroupBox1 = AddGroupBox(this, this, 8, 105, GetCommonMessageText(142, u"Sélection"));
    LabelRanked =
        AddColonLabel(this, GroupBox1, 20, kLabelWidth, GetCommonMessageText(662, u"Classés"));
    LabelInfoRanked = AddCount(this, GroupBox1, 20);
    LabelSelected =
        AddColonLabel(this, GroupBox1, 46, kLabelWidth, GetCommonMessageText(669, u"Sélectionnés"));
    LabelInfoSelected = AddCount(this, GroupBox1, 46);
    BtnFilter = AddButton(this, GroupBox1, 236, 20, 109, 30, GetCommonMessageText(380, u"Filtre"));
    SetStockPicture(BtnFilter, TQXStockPicture::Sheet);
    BtnFilter->OnClick = [this](TObject*) { BtnFilterClick(); };
    BtnFilters = AddButton(this, GroupBox1, 236, 56, 109, 30, WideString());
    SetStockPicture(BtnFilters, TQXStockPicture::Sheet);
    BtnFilters->OnClick = [this](TObject*) { BtnFiltersClick(); };

    // Top 118 places this box 5 pixels below the first one, which spans 8 to 113.
    GroupBox2 = AddGroupBox(this, this, 118, 100, GetCommonMessageText(40, u"Options"));
    // This label reuses message 669, the same text as LabelSelected.
    LabelQualified =
        AddColonLabel(this, GroupBox2, 20, kLabelWidth, GetCommonMessageText(669, u"Sélectionnés"));
    EditQualified = AddNumber(this, GroupBox2, 20);
    LabelBibo = AddColonLabel(this, GroupBox2, 46, kLabelWidth, GetCommonMessageText(685, u"Bibo"));
    EditBibo = AddNumber(this, GroupBox2, 46);
    CheckBoxAddAfter = new TQXCheckBox(this);
    CheckBoxAddAfter->SetParent(GroupBox2);
    CheckBoxAddAfter->SetBounds(164, 74, 180, 17);
    CheckBoxAddAfter->SetCaption(GetCommonMessageText(10, u"Ajouter à la suite"));
    // Checked by default, so an addition appends to the editor's list instead of replacing it.
    CheckBoxAddAfter->SetChecked(true);

    BtnSave = AddButton(this, this, 155, 231, 100, 30, GetCommonMessageText(9, u"Ajouter"));
    BtnSave->SetAnchors(akRight | akBottom);
    SetStockPicture(BtnSave, TQXStockPicture::ArrowRightBlue);
    BtnSave->OnClick = [this](TObject*) { BtnSaveClick(); };
    BtnCancel = AddButton(this, this, 263, 231, 100, 30, GetCommonMessageText(3, u"Fermer"));
    BtnCancel->SetAnchors(akRight | akBottom);
    SetStockPicture(BtnCancel, TQXStockPicture::Cancel);
    // Closing through this button gives mrOk; only this button has a modal result, so "Ajouter"
    // leaves the dialog open.
    BtnCancel->SetModalResult(mrOk);
    BtnCancel->OnClick = [this](TObject* sender) { DefaultBtnClick(sender); };

    // The default Bibo count is set only when the parameters are available; otherwise the edit
    // keeps its initial value.
    if (TQXParameters* context = GetQXParameters())
        EditBibo->SetValue(context->GetDefaultBiboCount());
    // Needs all the controls above to exist, because it writes to both count labels and the
    // quantity edit.
    UpdateCounts();
}

// The filters left in the list are the dialog's: the filter-list editor
// makes and deletes them while it edits the list, and nobody else holds
// them once the dialog goes.
TQXDialogStartListPrepare::~TQXDialogStartListPrepare() {
    // Deletes through the 1-based indices, then clears the list, so it holds no deleted pointers.
    for (int i = filterList_.Count(); i >= 1; --i)
        delete filterList_.Get(i);
    filterList_.Clear();
}

void TQXDialogStartListPrepare::SetRanks(const std::map<int, int>& ranks) { ranks_ = ranks; }

void TQXDialogStartListPrepare::UpdateCounts() {
    LabelInfoRanked->SetCaption(DecimalWide(candidates_.Count()));
    LabelInfoSelected->SetCaption(DecimalWide(selection_.Count()));
    // Each call overwrites any quantity the operator typed; every filter click runs this, even
    // after a cancel.
    EditQualified->SetValue(selection_.Count());
}

void TQXDialogStartListPrepare::BtnFilterClick() {
    std::unique_ptr<TQXDialogCompetitorsFilter> filterEditor(
        competitors_->CreateFilterDialog(selectionFilter_.get(), false));
    // CreateFilterDialog may return null; then, as on cancel, selection_ keeps its earlier
    // contents.
    if (filterEditor && ShowDialogModal(this, filterEditor.get()) == mrOk) {
        TQXList2<int> accepted;
        competitors_->SelectNumbers(accepted, TQXList2<int>(), selectionFilter_.get());
        // With candidates 5, 3 and 9 and a filter accepting 3, 9 and 12, selection_ becomes the
        // two candidates 3 and 9.
        IntersectLists(candidates_, accepted, selection_);
    }
    UpdateCounts();
}

void TQXDialogStartListPrepare::BtnFiltersClick() {
    // Every competitor number, with no filter and no sort, is handed to the list editor as its
    // count base.
    TQXListUnique<int> all;
    competitors_->SelectNumbers(all, TQXList2<int>(), nullptr);
    TQXList2<int> counted;
    counted.Assign(all);
    SmartPtr<TQXDialogCompetitorsFiltersList> listEditor(
        new TQXDialogCompetitorsFiltersList(nullptr, competitors_, counted, false, &filterList_));
    if (ShowDialogModal(this, listEditor.get()) == mrOk) {
        // The selection is rebuilt from empty, so Ok with an empty filter list leaves nothing
        // selected.
        selection_.Clear();
        for (int i = 1; i <= filterList_.Count(); ++i) {
            TQXList2<int> accepted, part;
            competitors_->SelectNumbers(accepted, TQXList2<int>(), filterList_.Get(i));
            IntersectLists(candidates_, accepted, part);
            // Each filter's accepted candidates are appended through AppendNewNumbers, in filter
            // order.
            AppendNewNumbers(selection_, part);
        }
    }
    UpdateCounts();
}

void TQXDialogStartListPrepare::BtnSaveClick() {
    const TQXBiboCounts counts =
        BiboCounts(selection_.Count(), EditQualified->GetValue(), EditBibo->GetValue());
    TQXList2<int> added;
    BiboAdditionOrder(selection_, counts, added);
    // An unchecked box clears the editor's list first, so the addition replaces it.
    if (!CheckBoxAddAfter->Checked())
        editor_->ClearNumbers();
    editor_->AppendNumbers(added);
    // The check runs after the numbers are appended, so a warning does not undo the addition. With
    // counts.reversed at 8, "%d" becomes "8" in the message.
    if (IsBiboTie(selection_, counts.reversed, ranks_))
        MsgWarning(StringReplaceAllWide(
            GetCommonMessageText(703, u"Attention aux égalités à la place %d pour le bibo"), u"%d",
            DecimalWide(counts.reversed)));
}
