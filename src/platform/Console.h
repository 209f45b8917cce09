// The plain console of the converter: a stream of text out, one key in, and what the
// terminal and the locale can show.
#pragma once

#include <string_view>

namespace dak {

class Console {
  public:
    virtual ~Console() = default;
    // Bytes to standard output, unchanged.
    virtual void Write(std::string_view bytes) = 0;
    // Bytes to standard error, unchanged.
    virtual void WriteError(std::string_view bytes) = 0;
    virtual void Flush() = 0;
    // One key, read unbuffered and without echo; its character byte, or -1 when no key
    // can be had (input closed).
    virtual int ReadKey() = 0;
    // True when standard output is a terminal (escape sequences mean something there).
    virtual bool IsTerminal() = 0;
    // True when the user's locale encodes text in UTF-8.
    virtual bool LocaleIsUtf8() = 0;
};

// The process's own console (standard input, output and error).
Console& SystemConsole();

}  // namespace dak
