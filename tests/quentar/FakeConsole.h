// A console for the converter's tests: records what was written and types scripted keys.
#pragma once

#include <deque>
#include <string>

#include "platform/Console.h"

namespace dak::test {

class FakeConsole : public Console {
  public:
    std::string Out;
    std::string Err;
    std::deque<int> Keys;  // -1 once they run out
    bool Terminal = false;
    bool Utf8 = true;
    int KeysRead = 0;

    void Write(std::string_view bytes) override { Out += bytes; }
    void WriteError(std::string_view bytes) override { Err += bytes; }
    void Flush() override {}
    int ReadKey() override {
        ++KeysRead;
        if (Keys.empty()) return -1;
        int k = Keys.front();
        Keys.pop_front();
        return k;
    }
    bool IsTerminal() override { return Terminal; }
    bool LocaleIsUtf8() override { return Utf8; }
};

}  // namespace dak::test
