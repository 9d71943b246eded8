#pragma once
// TDialogRankingParameters: the ranking choice of F5. The operator picks the
// ranking that the ranking grids show (the timing program's choice, the
// heat, the event or one intermediate) and, for a choice of their own, an
// ordered list of competitor filters that Tab then cycles through.
//
// The mediator makes one dialog for its whole life and shows it on every F5,
// so the choice and the filter list carry over from one F5 to the next. It
// reaches the dialog only through its TRankingChoiceDialog seam, which
// TDisplayRankingChoice implements on this form; the start-up registers
// MakeRankingChoiceDialog as the seam's maker.
//
// The filters are made and deleted by the filter-list editor, in place in
// the dialog's list; the dialog frees those left when it goes. The mediator
// ranks with copies of its own, so the editor may delete a filter while the
// display keeps drawing.
//
// Ok and Esc both close the dialog with 1: the choice applies either way.
// The dialog's key hook is off, so Esc reaches the form as the Ok button's
// cancel key.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/containers/qxsmartptr.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/dialogs/qxdialog.h"
#include "mediator/mediator.h"

#include <map>
#include <memory>

class TQXButton;
class TQXComboBox;
class TQXGroupBox;
class TQXLabelInfo;

class TDialogRankingParameters : public TQXDialog {
public:
    // Where the filter-list editor opens, on the screen.
    static constexpr int FiltersEditorLeft = 50;
    static constexpr int FiltersEditorTop = 50;

    explicit TDialogRankingParameters(platform::TComponent* owner);
    ~TDialogRankingParameters() override;

    // The table whose competitors the filter-list editor counts (not owned).
    void SetCompetitors(TQXDbCompetitors* competitors);
    // Offers the choices (value to text, in value order). The value chosen so
    // far stays chosen while the map holds it, else 0 is.
    void SetClassifications(const std::map<int, WideString>& choices);
    // The chosen value; 0 when nothing is chosen.
    int GetClassification() const;
    // The filters, in Tab order; the dialog keeps them.
    const TQXFilterList& GetFiltersList() const { return filters_; }

    // The handlers, public so that tests can run them as the operator does.
    void TntFormShow();
    void CBClassificationSelect();
    void BtnModifyFiltersListClick();

    TQXGroupBox* GB;
    TQXComboBox* CBClassification;
    TQXButton* BtnModifyFiltersList;
    TQXLabelInfo* LabelInfoNumberOfFilter;

private:
    // The light: red without a filter, lime with.
    void ShowFilterLight();

    TQXFilterList filters_;
    TQXDbCompetitors* competitors_ = nullptr;
};

// The mediator's ranking choice on the dialog: shown modally, without owner.
class TDisplayRankingChoice : public TRankingChoiceDialog {
public:
    TDisplayRankingChoice();

    void SetCompetitors(TQXDbCompetitors* competitors) override;
    void SetClassifications(const std::map<int, WideString>& choices) override;
    void SetCaption(const WideString& caption) override;
    int ShowModal() override;
    int GetClassification() override;
    const TQXFilterList& GetFiltersList() override;

    TDialogRankingParameters* Dialog() const { return dialog_.get(); }

private:
    SmartPtr<TDialogRankingParameters> dialog_;
};

// The maker that the start-up registers with SetRankingChoiceDialogMaker.
std::unique_ptr<TRankingChoiceDialog> MakeRankingChoiceDialog();
