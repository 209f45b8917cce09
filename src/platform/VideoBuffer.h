// The 80x25 text screen as the program sees it: 2000 cells of a character byte and an
// attribute byte, the cursor, and which cells changed since the display last drew them.
#pragma once

#include <array>
#include <cstdint>

namespace dak {

struct VideoBuffer {
    static constexpr int Columns = 80;
    static constexpr int Rows = 25;
    static constexpr int Cells = Columns * Rows;

    std::array<uint8_t, Cells * 2> Bytes{};  // character, attribute, character, ...
    std::array<bool, Cells> Dirty{};
    bool AnyDirty = false;

    int CursorColumn = 1;  // absolute, 1-based
    int CursorRow = 1;
    bool CursorShown = true;
    int PendingBells = 0;

    static constexpr int CellIndex(int column, int row) { return (row - 1) * Columns + column - 1; }

    uint8_t Char(int column, int row) const { return Bytes[CellIndex(column, row) * 2]; }
    uint8_t Attr(int column, int row) const { return Bytes[CellIndex(column, row) * 2 + 1]; }

    // A refresh request: the display draws these cells at its next Present.
    void MarkDirty(int firstCell, int count) {
        for (int i = firstCell; i < firstCell + count && i < Cells; ++i) {
            if (i >= 0) Dirty[i] = true;
        }
        AnyDirty = true;
    }
    void MarkAllDirty() { MarkDirty(0, Cells); }
    void ClearDirty() {
        Dirty.fill(false);
        AnyDirty = false;
    }
};

}  // namespace dak
