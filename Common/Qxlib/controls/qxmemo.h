#pragma once
// The toolkit's multi-line edit: CR-LF text of at most MaxLine lines. Enter is
// refused once the text has MaxLine lines, and leaving the field cuts any
// further lines (pasted ones, say).

#include "Common/Qxlib/controls/qxtoolkit.h"
#include "platform/gui/stdctrls.h"

// The first maxLine lines of a CR-LF text (at least one line is kept).
WideString LimitTextLines(const WideString& text, int maxLine);

class TQXMemo : public platform::TCustomMemo, public TQXDBIndexed {
public:
    explicit TQXMemo(platform::TComponent* owner);

    int MaxLine() const { return maxLine_; }
    // Values below 1 count as 1.
    void SetMaxLine(int lines) { maxLine_ = lines; }

    void SetEnabled(bool enabled) override;

    static WideString QXcut(const WideString& text, int n);
    static int CountLines(const WideString& text);
    static WideString GetLine(const WideString& text, int n);

protected:
    void DoExit() override;
    void KeyPress(char16_t& key) override;

private:
    int maxLine_ = 2;
};
