// The process's console: standard streams, a single raw key read through termios and the
// locale's character set.
#include "platform/Console.h"

#include <langinfo.h>
#include <strings.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace dak {
namespace {

class SystemConsoleImpl : public Console {
  public:
    void Write(std::string_view bytes) override {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    }

    void WriteError(std::string_view bytes) override {
        std::fflush(stdout);
        std::fwrite(bytes.data(), 1, bytes.size(), stderr);
        std::fflush(stderr);
    }

    void Flush() override { std::fflush(stdout); }

    int ReadKey() override {
        Flush();
        if (!::isatty(STDIN_FILENO)) return ReadOneByte();
        termios saved{};
        if (::tcgetattr(STDIN_FILENO, &saved) != 0) return ReadOneByte();
        termios raw = saved;
        // ISIG off as well: Ctrl-C is then just a key that is not "Y", so the terminal is
        // always put back the way it was.
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return ReadOneByte();
        // A function key arrives as several bytes at once; take them all so none is left
        // behind to reach the shell, and keep the first as the key's character.
        unsigned char buf[16];
        ssize_t n;
        do {
            n = ::read(STDIN_FILENO, buf, sizeof buf);
        } while (n < 0 && errno == EINTR);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        return n > 0 ? buf[0] : -1;
    }

    bool IsTerminal() override { return ::isatty(STDOUT_FILENO) == 1; }

    bool LocaleIsUtf8() override {
        std::string previous = std::setlocale(LC_CTYPE, nullptr);
        bool utf8 = false;
        if (std::setlocale(LC_CTYPE, "") != nullptr) {
            const char* set = ::nl_langinfo(CODESET);
            utf8 = set != nullptr &&
                   (::strcasecmp(set, "UTF-8") == 0 || ::strcasecmp(set, "UTF8") == 0);
        }
        std::setlocale(LC_CTYPE, previous.c_str());
        return utf8;
    }

  private:
    static int ReadOneByte() {
        unsigned char c;
        ssize_t n;
        do {
            n = ::read(STDIN_FILENO, &c, 1);
        } while (n < 0 && errno == EINTR);
        return n == 1 ? c : -1;
    }
};

}  // namespace

Console& SystemConsole() {
    static SystemConsoleImpl console;
    return console;
}

}  // namespace dak
