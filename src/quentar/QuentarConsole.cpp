// Console output of the converter. The program's Japanese texts are Shift-JIS bytes; a
// UTF-8 locale gets them converted, any other locale gets the bytes themselves (the
// English texts are ASCII, the same in every locale).
#include "quentar/QuentarConsole.h"

#include "platform/Text.h"

namespace dak {

QuentarState& Quentar() {
    static QuentarState state;
    return state;
}

void ResetQuentar() { Quentar() = QuentarState{}; }

void UseConsole(Console& console) {
    auto& q = Quentar();
    q.Out = &console;
    q.Terminal = console.IsTerminal();
    q.Utf8 = console.LocaleIsUtf8();
    q.Progress = 0;
    q.LastFlush = std::chrono::steady_clock::now();
}

void Say(std::string_view bytes) {
    if (Quentar().Out) Quentar().Out->Write(bytes);
}

void SayText(TextName name) {
    const std::string& bytes = SystemText(name);
    Say(Quentar().Utf8 ? Cp932ToUtf8(bytes) : bytes);
}

void SayLineEnd() { Say("\n"); }

void SayClearScreen() {
    if (Quentar().Terminal) Say("\x1b[H\x1b[2J");
}

// The original console's attribute 21 is yellow; the terminal's is 33.
void SayHighlight(bool on) {
    if (Quentar().Terminal) Say(on ? "\x1b[0;33m" : "\x1b[0m");
}

void SayError(std::string_view line) {
    if (!Quentar().Out) return;
    std::string text(line);
    text += '\n';
    Quentar().Out->WriteError(text);
}

void CountProgress() {
    auto& q = Quentar();
    if (++q.Progress < 10) return;
    q.Progress = 0;
    Say("o");
    // Marks are to be seen while a long log converts, but a flush per mark (or a look at
    // the clock for each) would cost more than the conversion itself.
    if (++q.Marks % 100 != 0) return;
    auto now = std::chrono::steady_clock::now();
    if (q.Out && now - q.LastFlush > std::chrono::milliseconds(100)) {
        q.Out->Flush();
        q.LastFlush = now;
    }
}

int ReadOneKey() { return Quentar().Out ? Quentar().Out->ReadKey() : -1; }

}  // namespace dak
