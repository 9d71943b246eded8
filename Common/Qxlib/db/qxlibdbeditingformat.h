#pragma once
// TQXDbEditingFormat: the print and HTML layouts of an event, a parameters
// table whose keys are grouped by a layout number (C_NUMEDIT): the same key
// may hold one value per layout. The current layout number, set by the
// caller, selects the group that every read and write reaches, so the typed
// readers and writers of the parameters table work on one layout at a time;
// with layout 0 every read answers the empty text and every write is
// ignored.
//
// Bound to a database it is a table of (C_NUMEDIT, C_PARAM, C_VALUE); bound
// to an ini file each layout is a section named by the section prefix and
// the layout number ("EditingFormats3"). Values are never cached.

#include "Common/Qxlib/db/qxlibdbparameters.h"

class TQXDbEditingFormat : public TQXDbParameters {
public:
    TQXDbEditingFormat(bool readOnly, const AnsiString& tableName, const AnsiString& sectionPrefix);
    ~TQXDbEditingFormat() override;

    AnsiString ClassName() const override { return "TQXDbEditingFormat"; }
    AnsiString ReadValue(const AnsiString& key) override;
    // On an ini section only the first line of a value is written.
    void WriteValue(const AnsiString& key, const AnsiString& value) override;
    // Creates the database table when it is missing and no transaction is
    // under way; true when it was created now.
    bool CreateTable() override;
    // Copies every layout of another editing-format table (nothing from a
    // table of another class); the current layout is then the last copied.
    void CopyFrom(TQXDbParameters& source) override;
    // The values are never cached: these two do nothing.
    void SetCacheMode(bool useCache, bool preloadAll) override;
    bool Reload() override;
    // Empties the database table; an ini file keeps its layout sections.
    void DeleteAll() override;

    void SetNumEdit(int layout) { layout_ = layout; }

private:
    bool ReachesLayout(const AnsiString& key) const;
    WideString LayoutSection(int layout) const;
    AnsiString LayoutCondition(const AnsiString& key) const;
    void CopyIniLayouts(TQXDbEditingFormat& source, TQXIniFile& ini);
    void CopyDatabaseLayouts(TQXDbEditingFormat& source);

    int layout_ = 0;
};
