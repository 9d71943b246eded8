#pragma once
// What the five in-cell editors of TQXDrawGrid share. An editor belongs to a
// column of its grid (ColGrid, a column number; 0: none). Active places it
// over the current cell of its column, asks the grid for the cell's value
// (OnLoadValue) and takes the focus; leaving the cell (by focus or by a key
// of the table in qxgridrules.h) hands the value back (OnSaveValue) when it
// changed, and hides the editor. Esc leaves like any other way out: what was
// typed is kept.
//
// Base is the typed edit the editor is made of; Kind chooses its key table.

#include "Common/Qxlib/controls/qxdrawgrid.h"
#include "Common/Qxlib/controls/qxgridrules.h"

#include <algorithm>

template <class Base, TQXGridEditorKind Kind> class TQXGridEditor : public Base {
public:
    explicit TQXGridEditor(platform::TComponent* owner) : Base(owner) {
        this->SetVisible(false);
        if constexpr (Kind != TQXGridEditorKind::ComboBox) {
            this->SetParentCtl3D(false);
            this->SetCtl3D(false); // a flat border inside the cell
        }
    }

    // The grid is not owned; once it is deleted the editor does nothing.
    TQXDrawGrid* Grid() const { return grid_.Get(); }
    void SetGrid(TQXDrawGrid* grid) { grid_ = grid; }
    int ColGrid() const { return colGrid_; }
    void SetColGrid(int column) { colGrid_ = column; }
    // The row number of the cell being edited, -1 when idle.
    int CurrentRow() const { return currentRow_; }

    // Covers the current cell of the editor's column.
    void UpdatePosition() {
        TQXDrawGrid* grid = Grid();
        if (!grid)
            return;
        currentRow_ = grid->FromAbsRow(grid->Row());
        const platform::TRect r = grid->GetCellRect(colGrid_ - 1, grid->Row());
        int width = r.Width();
        if constexpr (Kind == TQXGridEditorKind::ComboBox)
            width = std::max(width, 100);
        this->SetBounds(r.left, r.top, width, r.Height());
    }

    // Stores the cell being edited when its value changed; the editor is idle
    // afterwards.
    void UpdateSave() {
        TQXDrawGrid* grid = Grid();
        if (grid && currentRow_ != -1 && ValueChanged())
            grid->DoSaveValue(colGrid_, currentRow_);
        currentRow_ = -1;
    }

    // Opens the editor on the current cell, storing the cell edited before.
    virtual void Active() {
        TQXDrawGrid* grid = Grid();
        if (!grid || colGrid_ == 0)
            return;
        UpdateSave();
        if constexpr (Kind == TQXGridEditorKind::Memo) {
            UpdatePosition();
            grid->DoLoadValue(colGrid_, currentRow_);
            this->SetVisible(true);
            this->SetFocus();
            return;
        }
        this->SetVisible(true);
        UpdatePosition();
        if constexpr (Kind == TQXGridEditorKind::ComboBox)
            this->SetValue(0);
        grid->DoLoadValue(colGrid_, currentRow_);
        RememberLoaded();
        // The load handler may have hidden the editor (a cell not to edit).
        if (this->Visible())
            this->SetFocus();
    }

    void KeyDown(uint16_t& key, platform::TShiftState shift) override {
        const bool ctrlOnly = shift.Keys() == platform::TShiftState(platform::ssCtrl);
        const TQXGridKeyAction action = GridEditorKeyDown(Kind, key, ctrlOnly, AutoMoves());
        if (action.Action == TQXGridKeyAction::None) {
            Base::KeyDown(key, shift);
            return;
        }
        key = 0;
        Perform(action);
    }

    void KeyPress(char16_t& key) override {
        const TQXGridKeyAction action = GridEditorKeyPress(Kind, key, AutoMoves());
        if (action.Action == TQXGridKeyAction::None) {
            Base::KeyPress(key);
            return;
        }
        key = 0;
        Perform(action);
    }

protected:
    // Whether the value differs from the one loaded into the editor.
    virtual bool ValueChanged() const = 0;
    virtual void RememberLoaded() = 0;
    // Whether the moving keys move the cell (the number editor may only leave).
    virtual bool AutoMoves() const { return true; }

    // The base's exit handling, then the cell is stored and the editor hides.
    void DoExit() override {
        Base::DoExit();
        UpdateSave();
        this->SetVisible(false);
    }

    // Enter and Esc belong to the editor's key table, not to the form's
    // default or cancel button.
    bool WantsKey(uint16_t key, platform::TShiftState shift) const override {
        return key == platform::VK_RETURN || key == platform::VK_ESCAPE ||
               Base::WantsKey(key, shift);
    }

    // Moves the editor with its row when the grid's rows move under it.
    void MoveEditorRow(int delta) {
        if (!this->Visible())
            return;
        currentRow_ += delta;
        this->SetTop(this->Top() + delta * this->Height());
    }

private:
    // The grid takes the focus, which stores the cell and hides the editor;
    // a move then opens the editor (or, for a column move, the form's editor
    // of the new cell through the grid's double click).
    void Perform(const TQXGridKeyAction& action) {
        TQXDrawGrid* grid = Grid();
        if (!grid)
            return;
        Leave(grid);
        if (action.Action == TQXGridKeyAction::MoveRow) {
            grid->MoveRow(action.Delta);
            Active();
        } else if (action.Action == TQXGridKeyAction::MoveCol) {
            grid->MoveCol(action.Delta, true);
            grid->DblClick();
        }
    }

    void Leave(TQXDrawGrid* grid) {
        grid->SetFocus();
        // Where the window could not move the focus at once, the cell is
        // still stored before the editor moves on.
        if (currentRow_ != -1 || this->Visible()) {
            UpdateSave();
            this->SetVisible(false);
        }
    }

    platform::TComponentRef<TQXDrawGrid> grid_;
    int colGrid_ = 0;
    int currentRow_ = -1;
};
