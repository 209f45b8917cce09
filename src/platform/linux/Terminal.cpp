// Taking over the terminal and giving it back: curses on the descriptor, raw input modes,
// the keypad's application mode, the signal handlers that restore the terminal.
#include "platform/Terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Idle.h"
#include "platform/linux/Cp932Glyph.h"
#include "platform/linux/TerminalBackend.h"

namespace dak {
namespace {

// Every signal whose default action ends the program and that a program can catch: each
// one must give the terminal back first, or the shell is left in raw mode.
// The crash signals (a fault of the program itself) are among them: the terminal comes back
// and the signal then ends the program as it would have, with its status and core dump.
const int FatalSignals[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1,   SIGUSR2,
                            SIGALRM, SIGPIPE, SIGXFSZ,   SIGXCPU, SIGVTALRM, SIGPROF,
                            SIGIO,   SIGPWR,  SIGSTKFLT, SIGSYS,  SIGTRAP,   SIGSEGV,
                            SIGABRT, SIGBUS,  SIGFPE,    SIGILL};
constexpr size_t FatalSignalCount = sizeof FatalSignals / sizeof FatalSignals[0];

// What the signal handlers may touch: plain data, set before they are installed.
struct SignalRestore {
    volatile sig_atomic_t Fd = -1;  // set last: the other fields are complete once it is
    bool HaveTermios = false;
    struct termios Original {};
    char Bytes[256] = {};
    size_t Length = 0;
    volatile sig_atomic_t WakeWrite = -1;
};
SignalRestore Restore;
volatile sig_atomic_t ResizeFlag = 0;

struct TerminalRun {
    bool Running = false;
    int Fd = -1;
    bool OwnsFd = false;
    SCREEN* Screen = nullptr;
    FILE* Out = nullptr;
    FILE* In = nullptr;
    int Wake[2] = {-1, -1};
    struct sigaction OldFatal[FatalSignalCount] {};
    struct sigaction OldResize {};
    std::string KeypadOff;
};
TerminalRun Run;

// A stack overflow leaves no stack for the handler: it runs on this one instead.
alignas(16) char AlternateStack[64 * 1024];

// Async-signal-safe calls only (write, tcsetattr, sigaction, raise): the handler may have
// interrupted anything, the allocator and curses included. The log is left alone; every
// QSO is on the disk already.
void OnFatalSignal(int sig) {
    if (Restore.Fd >= 0) {
        ssize_t ignored = write(Restore.Fd, Restore.Bytes, Restore.Length);
        (void)ignored;
        if (Restore.HaveTermios) tcsetattr(Restore.Fd, TCSANOW, &Restore.Original);
    }
    // The action that was there before (the default, or a sanitizer's report) ends the
    // program; for a fault the instruction runs again on return and faults once more.
    struct sigaction next {};
    next.sa_handler = SIG_DFL;
    sigemptyset(&next.sa_mask);
    for (size_t i = 0; i < FatalSignalCount; ++i)
        if (FatalSignals[i] == sig && Run.OldFatal[i].sa_handler != SIG_IGN &&
            Run.OldFatal[i].sa_handler != OnFatalSignal)
            next = Run.OldFatal[i];
    sigaction(sig, &next, nullptr);
    raise(sig);
}

void WakeWaitingForeground() {
    int saved = errno;
    if (Restore.WakeWrite >= 0) {
        char c = 1;
        ssize_t ignored = write(Restore.WakeWrite, &c, 1);
        (void)ignored;
    }
    errno = saved;
}

void OnResize(int) {
    int saved = errno;
    ResizeFlag = 1;
    if (Restore.WakeWrite >= 0) {
        char c = 1;
        ssize_t ignored = write(Restore.WakeWrite, &c, 1);
        (void)ignored;
    }
    errno = saved;
}

// A terminfo string without its padding marks ("$<5>"), which only curses' output honours.
std::string Capability(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end) {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

void WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Wide glyphs need a UTF-8 character type; the user's locale is kept when it is one
// (own tells whether it was).
bool ChooseUtf8Locale(bool& own) {
    auto isUtf8 = [] {
        const char* set = nl_langinfo(CODESET);
        return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
    };
    own = std::setlocale(LC_CTYPE, "") && isUtf8();
    if (own) return true;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") && isUtf8()) return true;
    return false;
}

void RestoreSignals() {
    for (size_t i = 0; i < FatalSignalCount; ++i)
        sigaction(FatalSignals[i], &Run.OldFatal[i], nullptr);
    sigaction(SIGWINCH, &Run.OldResize, nullptr);
    Restore.Fd = -1;
    SetForegroundWaker(nullptr);
    Restore.WakeWrite = -1;
}

void CloseRun() {
    if (Run.Out) std::fclose(Run.Out);
    if (Run.In) std::fclose(Run.In);
    Run.Out = Run.In = nullptr;
    for (int& w : Run.Wake) {
        if (w >= 0) close(w);
        w = -1;
    }
    if (Run.OwnsFd && Run.Fd >= 0) close(Run.Fd);
    Run.Fd = -1;
    Run.OwnsFd = false;
}

bool Start(int fd, bool ownsFd, int codePage, TerminalDevices& out, std::string& error) {
    StopTerminal();
    Run.Fd = fd;
    Run.OwnsFd = ownsFd;
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        error = "TERM is not set";
        CloseRun();
        return false;
    }
    struct termios original {};
    bool tty = tcgetattr(fd, &original) == 0;
    bool localeUtf8 = false;
    bool utf8 = ChooseUtf8Locale(localeUtf8);
    ResetCp932GlyphCache();

    int outFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    int inFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    Run.Out = outFd >= 0 ? fdopen(outFd, "w") : nullptr;
    Run.In = inFd >= 0 ? fdopen(inFd, "r") : nullptr;
    if (!Run.Out || !Run.In) {
        if (!Run.Out && outFd >= 0) close(outFd);
        if (!Run.In && inFd >= 0) close(inFd);
        error = std::string("cannot use the terminal: ") + std::strerror(errno);
        CloseRun();
        return false;
    }
    // The handlers go in before curses starts: curses installs its own only where none is.
    if (pipe2(Run.Wake, O_CLOEXEC | O_NONBLOCK) != 0) Run.Wake[0] = Run.Wake[1] = -1;
    Restore.WakeWrite = Run.Wake[1];
    SetForegroundWaker(WakeWaitingForeground);
    ResizeFlag = 0;
    struct sigaction fatal {};
    fatal.sa_handler = OnFatalSignal;
    sigemptyset(&fatal.sa_mask);
    stack_t alternate{};
    alternate.ss_sp = AlternateStack;
    alternate.ss_size = sizeof AlternateStack;
    if (sigaltstack(&alternate, nullptr) == 0) fatal.sa_flags = SA_ONSTACK;
    for (size_t i = 0; i < FatalSignalCount; ++i)
        sigaction(FatalSignals[i], &fatal, &Run.OldFatal[i]);
    struct sigaction resize {};
    resize.sa_handler = OnResize;
    resize.sa_flags = SA_RESTART;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, &Run.OldResize);

    Run.Screen = newterm(term, Run.Out, Run.In);
    if (Run.Screen == nullptr) {
        error = std::string("unknown terminal type \"") + term + "\"";
        RestoreSignals();
        CloseRun();
        return false;
    }
    set_term(Run.Screen);
    // The screen is drawn by cursor addressing: a terminal without it (TERM=dumb) would
    // show nothing while QSOs were logged blind.
    if (Capability("cup").empty()) {
        error = std::string("terminal type \"") + term + "\" cannot place the cursor";
        endwin();
        delscreen(Run.Screen);
        Run.Screen = nullptr;
        if (tty) tcsetattr(fd, TCSANOW, &original);
        RestoreSignals();
        CloseRun();
        return false;
    }
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    if (tty) {
        // Every byte as typed: no signals from Ctrl+C/Ctrl+Z, no flow control on Ctrl+S/Q,
        // no CR/LF translation (Enter is CR, Ctrl+J is LF).
        struct termios t {};
        tcgetattr(fd, &t);
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT |
                                            PARMRK | INPCK);
        t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &t);
        def_prog_mode();
    }
    // A frame goes out in one write. Until its screen has once been left and resumed,
    // curses takes itself for a low-level program and flushes after every cursor move:
    // twenty writes for a changed window, each a trip through the pty. Leaving it here,
    // before anything is drawn, makes the first refresh the resume. Nor does curses stop a
    // frame halfway to look for typed keys: a key's echo is always drawn whole.
    endwin();
    typeahead(-1);
    // Application keypad: keypad Enter and + arrive as their own sequences. Modes that
    // change what ordinary keys send (modifyOtherKeys, the extended key protocols) are
    // left off.
    std::string keypadOn = Capability("smkx");
    Run.KeypadOff = Capability("rmkx");
    WriteAll(fd, keypadOn);

    std::string restore =
        Run.KeypadOff + Capability("sgr0") + Capability("cnorm") + Capability("rmcup");
    Restore.Length = std::min(restore.size(), sizeof Restore.Bytes);
    std::memcpy(Restore.Bytes, restore.data(), Restore.Length);
    Restore.HaveTermios = tty;
    Restore.Original = original;

    Restore.Fd = fd;  // from here a fatal signal restores the terminal

    Run.Running = true;
    Backend().Begin(fd, Run.Wake[0], codePage, utf8, localeUtf8);
    out.Screen = &Backend();
    out.Keys = &Backend();
    return true;
}

}  // namespace

bool TakeResize() {
    if (!ResizeFlag) return false;
    ResizeFlag = 0;
    return true;
}

bool StartTerminal(int codePage, TerminalDevices& out, std::string& error) {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("needs a terminal: /dev/tty: ") + std::strerror(errno);
        return false;
    }
    return Start(fd, true, codePage, out, error);
}

bool StartTerminalOn(int fd, int codePage, TerminalDevices& out, std::string& error) {
    return Start(fd, false, codePage, out, error);
}

void StopTerminal() {
    if (!Run.Running) return;
    Run.Running = false;
    Backend().End();
    WriteAll(Run.Fd, Run.KeypadOff);
    endwin();
    delscreen(Run.Screen);
    Run.Screen = nullptr;
    if (Restore.HaveTermios) tcsetattr(Run.Fd, TCSADRAIN, &Restore.Original);
    RestoreSignals();
    CloseRun();
}

int CodePageFromEnvironment() {
    const char* value = std::getenv("DAK_CODEPAGE");
    return value && std::strcmp(value, "437") == 0 ? 437 : 932;
}

}  // namespace dak
