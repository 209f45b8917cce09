// The two overviews of where every state and province has been worked: the one-screen
// grid and the two pages of named lines.
#pragma once

namespace dak {

struct StateMapState {
    int MapPage = 1;  // the page of the named list shown last
};

StateMapState& StateMaps();
void ResetStateMaps();

// One column per multiplier, one row per band; any key closes it.
void ShowWorkedGrid();
// Every multiplier with its code, name and worked marks on two pages (Page Up, Page Down).
void ShowStateMapPages();
void DrawMapPage(int page);
// Lines for StateTable entries first..last from the cursor downwards, each starting in the
// cursor's column.
void WriteMapLines(int first, int last);

}  // namespace dak
