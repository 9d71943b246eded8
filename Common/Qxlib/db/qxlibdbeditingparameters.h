#pragma once
// TQXDbEditingParameters: the layout settings of an event's printed lists
// and HTML pages (margins, titles and their fonts, zone fonts, grey lines,
// logos and their positions, the RTF page header, HTML colours and fonts,
// signatures, language mode), one named reader for each. A parameters table
// over "TEDITINGPARAMETERS" or the ini section "EditingParameters".
//
// Every reader repeats a read that meets the timing program's lock and
// answers the key's default when the key is missing.

#include "Common/Qxlib/db/qxlibdbparameters.h"

class TQXDbEditingParameters : public TQXDbParameters {
public:
    explicit TQXDbEditingParameters(bool readOnly);
    ~TQXDbEditingParameters() override;

    AnsiString ClassName() const override { return "TQXDbEditingParameters"; }

    // Page 1 has margins and a title alignment of its own.
    virtual void GetMargins(int page, int& left, int& top, int& right, int& bottom);
    virtual int TitlesAlign(int page);
    // Titles 1 and 2 have their own font and display flag; every other
    // number reads title 3's font and is always displayed.
    virtual TQXFont TitleFont(int title);
    virtual bool DisplayTitle(int title);
    virtual TQXFont TitleZoneFont();
    virtual TQXFont ZoneFont();
    virtual TQXFont FootnotesFont();
    virtual bool DrawTab();
    // 0 while grey lines are not drawn.
    virtual int GreyLineDensity();
    virtual bool AutoResizeCell();
    virtual bool LogoOnlyFirstPage();
    // The RTF header written to "qxheader.rtf" in the private temporary
    // folder; the file's path, or the empty text when there is no header.
    virtual WideString RtfHeaderFile();
    virtual WideString Logo(int logo);
    virtual void GetLogoPosition(int logo, int& x1, int& y1, int& x2, int& y2);
    virtual void GetLandscapeLogoPosition(int logo, int& x1, int& y1, int& x2, int& y2);
    virtual void SetLogoPosition(int logo, int x1, int y1, int x2, int y2);
    virtual void SetLandscapeLogoPosition(int logo, int x1, int y1, int x2, int y2);
    virtual int HtmlWidth();
    virtual TColor HtmlBackgroundColor();
    virtual TColor HtmlLineColor();
    virtual TQXFont HtmlTitleFont();
    virtual TColor HtmlTitleZoneBackgroundColor();
    virtual TQXFont HtmlTitleZoneFont();
    virtual TColor HtmlZoneBackgroundColor();
    virtual TQXFont HtmlZoneFont();
    // Signatures 1 to 4; the empty text for any other number.
    virtual WideString Signature(int signature);
    virtual WideString SignatureFile(int signature);
    virtual int LanguageMode();

private:
    void ReadPosition(const AnsiString& prefix, int& x1, int& y1, int& x2, int& y2);
    void WritePosition(const AnsiString& prefix, int x1, int y1, int x2, int y2);
};
