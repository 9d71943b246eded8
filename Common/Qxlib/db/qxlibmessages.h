#pragma once
// The language texts: every text shown to a user is looked up by a section and
// a name in the open language database (table TMESSAGE), with the built-in
// text given by the caller as the default. Without a language file, and on any
// error, a lookup answers its default.
//
// Translation mode records the built-in texts into the file and marks each
// text on screen: "*** " unchanged, "*E* " translated differently, "*N* " new.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/containers/qxsmartptr.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "platform/core/collation.h"
#include "platform/core/text.h"

#include <map>

class TQXMessage {
public:
    static TQXMessage* Instance();
    static void FreeInstance();

    virtual ~TQXMessage();
    TQXMessage(const TQXMessage&) = delete;
    TQXMessage& operator=(const TQXMessage&) = delete;

    // Opens (or creates) the language file; a file that cannot be opened, or
    // whose text table cannot be made, leaves no language file open.
    void OpenLanguageFile(const WideString& fileName, bool translationMode,
                          const WideString& labelSuffix);
    void CloseLanguageFile();
    void ClearCache();
    bool IsOpen() const;

    void SetReferenceFileName(const WideString& fileName) { referenceFileName_ = fileName; }
    // The sections and names of the reference file, as two parallel lists in
    // section and name order.
    bool ListReferenceNames(TQXList2<AnsiString>& sections, TQXList2<AnsiString>& names);

    WideString GetText(const AnsiString& section, const AnsiString& name,
                       const WideString& defaultText);
    const WideString& LabelSuffix() const { return labelSuffix_; }

private:
    TQXMessage() = default;
    WideString RecordDefault(const AnsiString& section, const AnsiString& name,
                             const WideString& found, const WideString& defaultText);

    struct AnsiLess {
        bool operator()(const AnsiString& a, const AnsiString& b) const {
            return platform::CompareAnsi(a, b) < 0;
        }
    };

    WideString labelSuffix_;
    SmartPtr<TQXDb> db_;
    WideString referenceFileName_;
    std::map<AnsiString, WideString, AnsiLess> cache_;
    bool translationMode_ = false;
};

WideString GetMessageText(const AnsiString& section, const AnsiString& name,
                          const WideString& defaultText);
// Creates the text table of a language file when the file has none; a
// database error raises TQXDbException.
void CreateMessageTable(TQXDb& db);
// The numbered text of section "Common", named by the number on three digits.
WideString GetCommonMessageText(int number, const WideString& defaultText);
WideString GetLabelSuffix();

// What the translation needs of an action: the GUI layer adapts its actions.
class TQXAction {
public:
    virtual ~TQXAction() = default;
    virtual AnsiString Name() const = 0;
    virtual WideString Caption() const = 0;
    virtual void SetCaption(const WideString& caption) = 0;
    virtual WideString Hint() const = 0;
    virtual void SetHint(const WideString& hint) = 0;
};

// The actions a list offers for translation. The GUI layer adapts its action
// list to it (TQXActionListTranslation of the dialog toolkit), so that this
// layer needs no control.
class TQXTranslatableActions {
public:
    virtual ~TQXTranslatableActions() = default;
    virtual int Count() const = 0;
    // The action at 0 .. Count - 1 when it is a standard action (one with a
    // caption and a hint); null for any other kind, which stays untouched.
    virtual TQXAction* Action(int index) = 0;
};

// Translates the captions and hints of the list's actions from the section:
// the caption under the action's name, the hint under the name + "_hint"
// (a hint equal to the caption follows the translated caption).
void TranslateActionList(const AnsiString& section, TQXTranslatableActions* actions);
