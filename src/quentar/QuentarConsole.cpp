// Console output of the converter. The program's Japanese texts are Shift-JIS bytes; a
// UTF-8 locale gets them converted, any other locale gets the bytes themselves (the
// English texts are ASCII, the same in every locale).
#include "quentar/QuentarConsole.h"

#include <string>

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

namespace {
// The system's texts are Shift-JIS bytes: a Japanese one goes to a UTF-8 locale converted.
// An English text is ASCII with names in it, which stay as they are.
std::string InLocale(std::string_view bytes) {
    bool convert = Quentar().Utf8 && Texts().Lang == Language::Japanese;
    return convert ? Cp932ToUtf8(bytes) : std::string(bytes);
}
}  // namespace

void SayText(TextName name) {
    const std::string& bytes = SystemText(name);
    Say(Quentar().Utf8 ? Cp932ToUtf8(bytes) : bytes);
}

void SayFilledLine(std::string_view bytes) {
    Say(InLocale(bytes));
    SayLineEnd();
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
    std::string text = InLocale(line);
    text += '\n';
    Quentar().Out->WriteError(text);
}

void CountProgress(size_t records) {
    auto& q = Quentar();
    // The marks of a chunk of records go out in one piece.
    size_t marks = (static_cast<size_t>(q.Progress) + records) / 10;
    q.Progress = static_cast<int>((static_cast<size_t>(q.Progress) + records) % 10);
    if (marks == 0) return;
    Say(std::string(marks, 'o'));
    // Marks are to be seen while a long log converts, but a flush per mark (or a look at
    // the clock for each) would cost more than the conversion itself.
    unsigned before = q.Marks;
    q.Marks += static_cast<unsigned>(marks);
    if (q.Marks / 100 == before / 100) return;
    auto now = std::chrono::steady_clock::now();
    if (q.Out && now - q.LastFlush > std::chrono::milliseconds(100)) {
        q.Out->Flush();
        q.LastFlush = now;
    }
}

int ReadOneKey() { return Quentar().Out ? Quentar().Out->ReadKey() : -1; }

}  // namespace dak
