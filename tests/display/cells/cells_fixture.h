#pragma once
// The fixture of the grid-cell tests: the mediator's fixture (a sample race
// shown as the display shows it, the seams scripted) with the cells read
// from it, and one cell drawn on a fresh recording canvas at a time, so that
// a test sees the text and the colours, font and drawing that cell alone
// chose.

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "display/cells/mediatorcells.h"
#include "platform/gui/recordingcanvas.h"
#include "tests/mediator/mediator_fixture.h"

#include <memory>
#include <string>
#include <vector>

class CellsTest : public MediatorTest {
protected:
    // What the grid draws with before a cell changes anything.
    static constexpr TColor RowFont = static_cast<TColor>(0x00102030);
    static constexpr TColor RowBrush = static_cast<TColor>(0x00E0D0C0);
    static constexpr int RowFontSize = 12;

    struct Drawn {
        WideString text;
        TColor font = RowFont;
        TColor brush = RowBrush;
        int size = RowFontSize;
        platform::TFontStyles style = 0;
        std::vector<platform::TCanvasOp> ops;
    };

    void TearDown() override {
        cells_.reset();
        MediatorTest::TearDown();
    }

    TMediatorCells& C() {
        if (!cells_)
            cells_ = std::make_unique<TMediatorCells>(M());
        return *cells_;
    }
    void DropCells() { cells_.reset(); }

    Drawn Cell(int kind, int code, int row, platform::TRect rect = {0, 0, 80, 20}) {
        platform::TRecordingCanvas canvas;
        canvas.Font.SetColor(RowFont);
        canvas.Font.SetSize(RowFontSize);
        canvas.Brush.Color = RowBrush;
        Drawn drawn;
        drawn.text = C().GetZoneCellText(kind, code, row, rect, canvas);
        drawn.font = canvas.Font.Color();
        drawn.brush = canvas.Brush.Color;
        drawn.size = canvas.Font.Size();
        drawn.style = canvas.Font.Style();
        drawn.ops = canvas.Ops();
        return drawn;
    }
    WideString Text(int kind, int code, int row) { return Cell(kind, code, row).text; }
    // The texts of rows 1 to `rows` of a column.
    std::vector<WideString> Column(int kind, int code, int rows) {
        std::vector<WideString> texts;
        for (int row = 1; row <= rows; ++row)
            texts.push_back(Text(kind, code, row));
        return texts;
    }
    static WideString W(int n) { return platform::AsciiToWide(std::to_string(n)); }
    static WideString W(const char* text) { return platform::Utf8ToUtf16(text); }

    // Writes keys of the event's timing parameters as the timing program
    // does; the mediator reads them at its next event poll.
    void WriteTiming(std::initializer_list<std::pair<std::string, int>> values) {
        TQXDbParameters& timing = *M().GetHeatParameters();
        TQXDb db(TQXDb::KindSqlite);
        ASSERT_TRUE(db.Open(timing.GetDb()->FileName(), u"", u"", false));
        TQXDbParameters table(false, timing.TableName(), "");
        table.SetDb(&db);
        for (const auto& [key, value] : values)
            table.WriteInteger(key, value);
    }

private:
    std::unique_ptr<TMediatorCells> cells_;
};
