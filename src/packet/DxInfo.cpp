// Posting a DX spot for the station on the entry line: frequency and comment asked in
// input boxes, a question before it goes out.
#include "formats/SystemTexts.h"
#include "packet/InputBox.h"
#include "packet/PacketLink.h"
#include "packet/PacketTerminal.h"
#include "screen/Popups.h"
#include "screen/Screen.h"

namespace dak {

namespace {
// The callsign up to its first blank.
std::string TrimmedCallOf(const QsoRecord& record) {
    std::string_view call = record.CallText();
    size_t blank = call.find(' ');
    return std::string(call.substr(0, blank));
}

bool ConfirmSend() {
    HideCursor();
    OpenPopup(20, 13, 51, 16, "", 4, 4);
    MarkAttribute(false);
    ClearTextWindow();
    WriteText(SystemText(TextName::DxInfoQuestion));
    WriteText("\r\n");
    WriteText(SystemText(TextName::DxEscToCancel));
    bool escaped = AskEscape();
    ClosePopup();
    return !escaped;
}
}  // namespace

void SendDxInfo(const QsoRecord& record, std::string_view startFrequency) {
    {
        // The radio's frequency stands in the box, the cursor after it, ready to be sent or
        // edited; Esc still cancels the spot.
        InputBox frequency(10, 10, 10, startFrequency, true,
                           SystemText(TextName::DxFrequencyTitle));
        frequency.End();
        frequency.Edit();
        std::string freq = frequency.Escaped ? std::string() : frequency.Text;
        if (!freq.empty()) {
            std::string comment;
            {
                InputBox commentBox(15, 12, 25, "", true, SystemText(TextName::DxCommentTitle));
                commentBox.Edit();
                comment = commentBox.Result();
                if (ConfirmSend())
                    SendTncLine("DX " + freq + " " + TrimmedCallOf(record) + " " + comment);
            }
        }
    }
    if (Screen().EditMode) MarkAttribute(true);
    ShowCursor();
}

}  // namespace dak
