// The text page: the first 25 lines of a text file over the whole screen.
#include <string>

#include "platform/Files.h"
#include "platform/VideoBuffer.h"
#include "screen/AuxWindows.h"
#include "screen/Popups.h"
#include "screen/Screen.h"

namespace dak {

namespace {
// Tabs to the next multiple of eight, so a page typed with tabs keeps its columns; a line
// never runs on into the next row.
std::string PageLine(const std::string& raw) {
    std::string line;
    for (char c : raw) {
        if (c == '\t') {
            line.append(8 - line.size() % 8, ' ');
        } else {
            line.push_back(c);
        }
    }
    if (line.size() > VideoBuffer::Columns) line.resize(VideoBuffer::Columns);
    return line;
}
}  // namespace

void ShowTextPage(const std::string& fileName) {
    HideCursor();
    WindowState window;
    SaveWindowState(window);
    SaveScreen();
    TextReader reader;
    if (reader.Open(FindDataFile(fileName))) {
        ClearScreen();
        std::string line;
        for (int row = 1; row <= VideoBuffer::Rows; ++row) {
            if (!reader.ReadLine(line)) line.clear();
            WriteAtQuiet(1, row, 15, PageLine(line));
        }
        reader.Close();
        RefreshScreen();
    }
    AskEscape();
    RestoreScreen();
    RestoreWindowState(window);
    ShowCursor();
}

}  // namespace dak
