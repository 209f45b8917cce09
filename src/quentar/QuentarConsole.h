// The converter's console messages: Japanese texts in the user's locale, and the
// clear-screen and highlight sequences of the original console made into a terminal's
// (and left out when the output is no terminal).
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

#include "formats/SystemTexts.h"
#include "platform/Console.h"

namespace dak {

struct QuentarState {
    Console* Out = nullptr;
    bool Terminal = false;  // standard output is a terminal
    bool Utf8 = false;      // the locale is UTF-8: Japanese texts are converted to it
    int Progress = 0;       // records since the last progress mark, 0..9
    unsigned Marks = 0;     // progress marks written
    std::chrono::steady_clock::time_point LastFlush{};
};

QuentarState& Quentar();
void ResetQuentar();
// Binds the console and reads what it can show.
void UseConsole(Console& console);

void Say(std::string_view bytes);  // bytes as they are (ASCII, file names)
void SayText(TextName name);       // a named text, in the language set
// A named text filled with its values (FilledText), and its line end.
void SayFilledLine(std::string_view bytes);
void SayLineEnd();
void SayClearScreen();
void SayHighlight(bool on);
// One line on standard error; a Japanese text in it is shown as SayText shows it.
void SayError(std::string_view line);
// Counts converted records and writes "o" after every tenth.
void CountProgress(size_t records = 1);
int ReadOneKey();

}  // namespace dak
