/*
 * Gives the video table base the recorder table's column name, type and display width for each of
 * fields 1 to 3.
 */
#include "Common/Qxlib/db/qxlibdbvideorecorder.h"

TQXDbVideoRecorder::TQXDbVideoRecorder(int fieldCount, bool readOnly, const AnsiString& tableName)
    : TQXDbVideoTable(fieldCount, readOnly, tableName) {}

TQXDbVideoRecorder::~TQXDbVideoRecorder() = default;

const TQXDbVideoTable::FieldDefinition& TQXDbVideoRecorder::NamedField(int field) const {
    static const FieldDefinition fields[] = {
        {"C_STARTHOUR", qftInteger, 10},
        {"C_STOPHOUR", qftInteger, 10},
        {"C_FILENAME", qftText, 32},
    };
    // The base calls this only for fields 1 to 3, so the index runs 0 to 2.
    return fields[field - 1];
}
