#pragma once
// TQXDbVideoEncoder: one record per competitor number with two flags, the
// video encoded and the video uploaded. Fields: 1 C_NUM (the number field,
// unique), 2 C_ISENCODED, 3 C_ISUPLOADED, then C_I04 ... as the field count
// given by the owner reaches them.

#include "Common/Qxlib/db/qxlibdbvideotable.h"

class TQXDbVideoEncoder : public TQXDbVideoTable {
public:
    TQXDbVideoEncoder(int fieldCount, bool readOnly, const AnsiString& tableName);
    ~TQXDbVideoEncoder() override;

    bool IsUniqueField(int field) const override { return field == 1; }

protected:
    const FieldDefinition& NamedField(int field) const override;
};
