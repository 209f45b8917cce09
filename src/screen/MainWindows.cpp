#include "screen/MainWindows.h"

#include "screen/Notes.h"
#include "screen/QsoClock.h"
#include "screen/Screen.h"

namespace dak {

std::string LogWindowTitle() {
    // Column headings embedded in the border, each over the column it names; 0x06 is the
    // horizontal line of the frame characters.
    const std::string line(1, '\x06');
    return line + "UTC" + std::string(3, '\x06') + "call" + std::string(6, '\x06') + "rcvd" +
           std::string(2, '\x06') + "MHz" + line + "sp" + line;
}

void SelectLogWindow() {
    SetTextWindow(1, 2, 32, 24);
    DrawFrame(LogWindowTitle(), Screen().ActiveFrame, Screen().FrameColour, Screen().FrameColour);
    ShowManualClockDate();  // it stands on the frame's top line
    NoteRowRedrawn();       // and the bottom row's note on its lower line
}

}  // namespace dak
