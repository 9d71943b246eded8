#pragma once
// The translation of a form's actions: the language texts' translator works
// on the small TQXTranslatableActions interface, which knows no control; this
// adapter offers a platform action list through it, so that a form hands its
// TQXActionList (or any platform action list) to TranslateActionList.

#include "Common/Qxlib/db/qxlibmessages.h"
#include "platform/gui/actnlist.h"

#include <memory>
#include <vector>

class TQXActionListTranslation : public TQXTranslatableActions {
public:
    // The list is not owned and must outlive the adapter.
    explicit TQXActionListTranslation(platform::TActionList* list);
    ~TQXActionListTranslation() override;

    int Count() const override;
    TQXAction* Action(int index) override;

private:
    class ActionAdapter;
    platform::TActionList* list_;
    std::vector<std::unique_ptr<ActionAdapter>> adapters_;
};

// Translates the captions and hints of the list's actions from the section
// (see the interface's TranslateActionList); a null list does nothing.
void TranslateActionList(const AnsiString& section, platform::TActionList* list);
