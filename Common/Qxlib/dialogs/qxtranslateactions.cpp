/*
 * Lets the translator walk a platform action list through the TQXTranslatableActions interface.
 * The constructor wraps each action in an adapter that forwards its name, caption and hint, and
 * the free function builds such a wrapper on the stack for the length of one translation.
 */
#include "Common/Qxlib/dialogs/qxtranslateactions.h"

class TQXActionListTranslation::ActionAdapter : public TQXAction {
public:
    explicit ActionAdapter(platform::TCustomAction* action) : action_(action) {}
    AnsiString Name() const override { return action_->Name(); }
    WideString Caption() const override { return action_->Caption(); }
    void SetCaption(const WideString& caption) override { action_->SetCaption(caption); }
    WideString Hint() const override { return action_->Hint(); }
    void SetHint(const WideString& hint) override { action_->SetHint(hint); }

private:
    platform::TCustomAction* action_;
};

// The adapters are made once, here, so actions added to the list afterwards are not offered; a
// null list gives none.
TQXActionListTranslation::TQXActionListTranslation(platform::TActionList* list) : list_(list) {
    const int count = list_ ? list_->ActionCount() : 0;
    for (int i = 0; i < count; ++i)
        adapters_.push_back(std::make_unique<ActionAdapter>(list_->Actions(i)));
}

TQXActionListTranslation::~TQXActionListTranslation() = default;

int TQXActionListTranslation::Count() const { return static_cast<int>(adapters_.size()); }

TQXAction* TQXActionListTranslation::Action(int index) {
    if (index < 0 || index >= Count())
        return nullptr;
    return adapters_[static_cast<size_t>(index)].get();
}

void TranslateActionList(const AnsiString& section, platform::TActionList* list) {
    if (!list)
        return;
    TQXActionListTranslation actions(list);
    TranslateActionList(section, &actions);
}
