#pragma once
// The field picker: the operator chooses one field of a record table, or
// "Aucun" (none). Callers build the filter list of a field, choose the
// information field of a start list, and ask which field links the
// competitors of a qualifying event to those of the event; the last marks
// the fields whose values identify a competitor as recommended.
//
// The caller shows the picker modally and reads GetField after Ok (1);
// PickCompetitorField does both for callers that need only the answer.

#include "Common/Qxlib/dialogs/qxdialog.h"

class TQXDbCompetitors;
class TQXComboBox;
class TQXGroupBox;
namespace platform {
class TPanel;
}

class TQXDialogCompetitorsSelectField : public TQXDialog {
public:
    // includeNumberField: the table's number field is listed;
    // includeJoinedName: the joined name (field FieldCount + 1) is listed;
    // markRecommended: identifying fields other than the number carry
    // " (Recommandé)"; caption: the frame's caption, "Sélection du champ"
    // when empty. A field that is not listed starts on "Aucun".
    TQXDialogCompetitorsSelectField(platform::TComponent* owner, TQXDbCompetitors* table,
                                    int initialField, bool includeNumberField,
                                    bool includeJoinedName, bool markRecommended,
                                    const WideString& caption);

    // The chosen field; 0 for "Aucun".
    int GetField() const;

    platform::TPanel* Panel1;
    TQXGroupBox* GroupBox1;
    TQXComboBox* ComboBox;
};

// Fills a field box: "Aucun" (value 0), then the table's fields in
// ascending number (value: the field number, text: its caption), marked as
// the picker marks them.
void FillCompetitorFieldBox(TQXComboBox* box, TQXDbCompetitors* table, bool includeNumberField,
                            bool includeJoinedName, bool markRecommended);

// The top of the field dialogs: an 8-pixel spacer, then the frame of their
// boxes, both across the dialog.
void AddFieldDialogFrame(TQXDialog* dialog, int frameHeight, platform::TPanel*& spacer,
                         TQXGroupBox*& frame);

// Shows the picker modally on the table (no owner, an empty window caption)
// and answers the field chosen: 0 when the operator chose "Aucun" or did not
// accept. accepted, when given, tells whether the picker ended with Ok, so
// that a caller can tell "Aucun" from a cancelled question.
int PickCompetitorField(TQXDbCompetitors* table, int initialField, bool includeNumberField,
                        bool includeJoinedName, bool markRecommended, const WideString& caption,
                        bool* accepted = nullptr);
