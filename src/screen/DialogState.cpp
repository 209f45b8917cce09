// The state the dialog windows keep for the whole run.
#include "screen/AuxWindows.h"
#include "screen/Popups.h"

namespace dak {

static_assert(sizeof ScratchNewDataLine - 1 == ScratchLineWidth);

DialogState& Dialogs() {
    static DialogState state;
    return state;
}

void InitDialogState() {
    auto& d = Dialogs();
    d.HelpPage = 1;
    Popups().LastMenuChoice.fill(1);
    d.ScratchLines.fill("");
    d.ScratchLines[0] = ScratchNewDataLine;
}

}  // namespace dak
