/*
 * Gives the video table base the encoder table's column name, type and display width for each of
 * fields 1 to 3.
 */
#include "Common/Qxlib/db/qxlibdbvideoencoder.h"

TQXDbVideoEncoder::TQXDbVideoEncoder(int fieldCount, bool readOnly, const AnsiString& tableName)
    : TQXDbVideoTable(fieldCount, readOnly, tableName) {}

TQXDbVideoEncoder::~TQXDbVideoEncoder() = default;

const TQXDbVideoTable::FieldDefinition& TQXDbVideoEncoder::NamedField(int field) const {
    static const FieldDefinition fields[] = {
        {"C_NUM", qftDecimal, 10},
        {"C_ISENCODED", qftBoolean, 2},
        {"C_ISUPLOADED", qftBoolean, 2},
    };
    // The base calls this only for fields 1 to 3, so the index runs 0 to 2.
    return fields[field - 1];
}
