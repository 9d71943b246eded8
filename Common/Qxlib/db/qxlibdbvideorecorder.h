#pragma once
// TQXDbVideoRecorder: one record per recording, with its start time (the
// number field, indexed but not unique), its stop time and its file name.
// Fields: 1 C_STARTHOUR, 2 C_STOPHOUR, 3 C_FILENAME, then C_I04 ... as the
// field count given by the owner reaches them.

#include "Common/Qxlib/db/qxlibdbvideotable.h"

class TQXDbVideoRecorder : public TQXDbVideoTable {
public:
    TQXDbVideoRecorder(int fieldCount, bool readOnly, const AnsiString& tableName);
    ~TQXDbVideoRecorder() override;

    bool IsUniqueField(int /*field*/) const override { return false; }

protected:
    const FieldDefinition& NamedField(int field) const override;
};
