/*
 * Builds the ranking-choice dialog and the adapter that hands it to the mediator. The dialog holds
 * a combo box of classifications and a button that opens the competitor filter-list editor on the
 * dialog's own filter list. A label shows the filter count, with a red or lime light.
 * SetClassifications reloads the combo box and keeps the earlier choice when it can; the button is
 * enabled only for a non-zero choice. TDisplayRankingChoice owns a single dialog and passes each
 * call on to it.
 */
#include "display/dialogrankingparameters.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/controls/qxpictures.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilterslist.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"

#include <string>

using namespace platform;

namespace {

// Appended to the button caption both here and on every show, after translation.
const WideString kTabMark = u" (>>TAB>>)";

} // namespace

TDialogRankingParameters::TDialogRankingParameters(TComponent* owner)
    : TQXDialog(owner, false, false, 330, 163) {
    SetName("DialogRankingParameters");

    GB = new TQXGroupBox(this);
    GB->SetParent(this);
    GB->SetBounds(0, 3, 329, 102);

    CBClassification = new TQXComboBox(this);
    CBClassification->SetParent(GB);
    CBClassification->SetBounds(24, 24, 281, 21);
    CBClassification->Font()->SetName("Microsoft Sans Serif");
    // A negative height sets the character height in pixels rather than the cell height.
    CBClassification->Font()->SetHeight(-11);

    BtnModifyFiltersList = new TQXButton(this);
    BtnModifyFiltersList->SetParent(GB);
    BtnModifyFiltersList->SetBounds(23, 54, 210, 30);
    BtnModifyFiltersList->SetCaption(u"Liste des filtres" + kTabMark);
    TPngImage picture;
    LoadStockPicture(TQXStockPicture::ArrowRightBlue, picture);
    BtnModifyFiltersList->SetPngImage(&picture);

    LabelInfoNumberOfFilter = new TQXLabelInfo(this);
    LabelInfoNumberOfFilter->SetParent(GB);
    LabelInfoNumberOfFilter->SetBounds(240, 54, 63, 30);
    LabelInfoNumberOfFilter->SetCaption(u"  0");
    LabelInfoNumberOfFilter->SetLight(true);

    // No choice yet: nothing is selected and the filters wait for one.
    CBClassificationSelect();

    AddOkButton(this, false, true);
    // The key hook stays off; Esc still closes, as the Ok button's cancel
    // key, so that it applies the choice as Ok does.
    DisableShortCuts();
    DefaultBtnOk->SetCancel(true);

    CBClassification->OnSelect = [this](TObject*) { CBClassificationSelect(); };
    BtnModifyFiltersList->OnClick = [this](TObject*) { BtnModifyFiltersListClick(); };
    OnShow = [this](TObject*) { TntFormShow(); };
}

TDialogRankingParameters::~TDialogRankingParameters() {
    // The list is indexed from 1 to Count. The dialog deletes every filter that the editor left in
    // it.
    for (int i = filters_.Count(); i >= 1; --i)
        delete filters_.Get(i);
    filters_.Clear();
}

void TDialogRankingParameters::SetCompetitors(TQXDbCompetitors* competitors) {
    competitors_ = competitors;
    ShowFilterLight();
}

void TDialogRankingParameters::SetClassifications(const std::map<int, WideString>& choices) {
    // Read before ClearItems, which would lose the choice.
    const int chosen = GetClassification();
    CBClassification->ClearItems();
    for (const auto& [value, text] : choices)
        CBClassification->SetItem(value, text);
    // For example, with 3 chosen and choices {0, 2, 3}, 3 stays chosen; with choices {0, 2}, it
    // falls back to 0. The call below then updates the button.
    CBClassification->SetValue(choices.count(chosen) != 0 ? chosen : 0);
    CBClassificationSelect();
}

int TDialogRankingParameters::GetClassification() const { return CBClassification->GetValue(); }

void TDialogRankingParameters::TntFormShow() {
    // Re-translated on every show, since the caption was set untranslated in the constructor.
    BtnModifyFiltersList->SetCaption(GetCommonMessageText(386, u"Liste des filtres") + kTabMark);
}

void TDialogRankingParameters::CBClassificationSelect() {
    // The own filters only serve an own choice.
    BtnModifyFiltersList->SetEnabled(GetClassification() != 0);
}

void TDialogRankingParameters::BtnModifyFiltersListClick() {
    // Without a competitor table the button does nothing.
    if (!competitors_)
        return;
    TQXList2<int> keys;
    competitors_->Select(keys, TQXList2<int>(), nullptr);
    SmartPtr<TQXDialogCompetitorsFiltersList> editor(
        new TQXDialogCompetitorsFiltersList(nullptr, competitors_, keys, true, &filters_));
    // poDesigned makes the editor open at the fixed left and top set next.
    editor->SetPosition(poDesigned);
    editor->SetLeft(FiltersEditorLeft);
    editor->SetTop(FiltersEditorTop);
    ShowDialogModal(this, editor.get());
    // The count is refreshed after the editor closes, however it was closed.
    LabelInfoNumberOfFilter->SetCaption(u"  " + DecimalWide(filters_.Count()));
    ShowFilterLight();
}

void TDialogRankingParameters::ShowFilterLight() {
    LabelInfoNumberOfFilter->SetLightColor(filters_.Count() < 1 ? clRed : clLime);
}

// ------------------------------------------------------------ the seam

TDisplayRankingChoice::TDisplayRankingChoice() : dialog_(new TDialogRankingParameters(nullptr)) {}

void TDisplayRankingChoice::SetCompetitors(TQXDbCompetitors* competitors) {
    dialog_->SetCompetitors(competitors);
}

void TDisplayRankingChoice::SetClassifications(const std::map<int, WideString>& choices) {
    dialog_->SetClassifications(choices);
}

void TDisplayRankingChoice::SetCaption(const WideString& caption) { dialog_->SetCaption(caption); }

// Shown without an owner. It returns what ShowDialogModal returns.
int TDisplayRankingChoice::ShowModal() { return ShowDialogModal(nullptr, dialog_.get()); }

int TDisplayRankingChoice::GetClassification() { return dialog_->GetClassification(); }

// The reference points into the dialog's list, so it is valid only while the adapter lives.
const TQXFilterList& TDisplayRankingChoice::GetFiltersList() { return dialog_->GetFiltersList(); }

std::unique_ptr<TRankingChoiceDialog> MakeRankingChoiceDialog() {
    return std::make_unique<TDisplayRankingChoice>();
}
