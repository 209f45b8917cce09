// The tests' WinKeyer: the protocol's commands parsed a byte at a time, the buffer keyed on a
// clock of its own.
#include "WinKeyerEmulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace dak::test {

namespace {

const std::map<char, std::string>& Marks() {
    static const std::map<char, std::string> table = {
        {'A', ".-"},     {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},   {'E', "."},
        {'F', "..-."},   {'G', "--."},    {'H', "...."},   {'I', ".."},    {'J', ".---"},
        {'K', "-.-"},    {'L', ".-.."},   {'M', "--"},     {'N', "-."},    {'O', "---"},
        {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},    {'S', "..."},   {'T', "-"},
        {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},  {'Y', "-.--"},
        {'Z', "--.."},   {'0', "-----"},  {'1', ".----"},  {'2', "..---"}, {'3', "...--"},
        {'4', "....-"},  {'5', "....."},  {'6', "-...."},  {'7', "--..."}, {'8', "---.."},
        {'9', "----."},  {'/', "-..-."},  {'?', "..--.."}, {'=', "-...-"}, {'-', "-....-"},
        {'.', ".-.-.-"}, {',', "--..--"},
    };
    return table;
}

// Arguments after each command byte below 0x20 (0x00 is the admin prefix, handled apart).
int Arguments(uint8_t c) {
    switch (c) {
        case 0x04:
        case 0x1B:
            return 2;
        case 0x05:
            return 3;
        case 0x0F:
            return 15;
        case 0x07:
        case 0x08:
        case 0x0A:
        case 0x13:
        case 0x15:
        case 0x1E:
        case 0x1F:
            return 0;
        default:
            return 1;
    }
}

}  // namespace

WinKeyerEmulator::WinKeyerEmulator(std::string link, int version)
    : link_(std::move(link)), version_(version) {
    int fds[2];
    // Non-blocking, because Serve() empties the pipe by reading until a read fails; a blocking
    // read would hang there with the mutex held.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe");
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    MakePty();
    // Started last: Serve() uses the pipe and the pty from its first pass.
    thread_ = std::thread([this] { Serve(); });
}

// The lock is given up before the join, since Serve() must take the mutex again after poll() to
// see stop_. The byte in the pipe ends that poll() early. Descriptors are closed only after the
// join, when nothing polls them any more.
WinKeyerEmulator::~WinKeyerEmulator() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    char one = 1;
    [[maybe_unused]] ssize_t n = write(wakeWrite_, &one, 1);
    thread_.join();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    close(wakeRead_);
    close(wakeWrite_);
    unlink(link_.c_str());
}

// Runs before the thread starts or with the mutex held by Plug(), because it replaces descriptors
// that Serve() reads.
void WinKeyerEmulator::MakePty() {
    int master, slave;
    char name[256];
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    struct termios t {};
    tcgetattr(master, &t);
    // Raw mode keeps the terminal layer from echoing bytes or acting on them: command bytes such
    // as 0x03 and 0x0A would otherwise be taken as control characters.
    cfmakeraw(&t);
    tcsetattr(master, TCSANOW, &t);
    // The slave stays open here too, so the master never reads a hang-up between the host's
    // opens; unplugging closes both.
    slave_ = slave;
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    master_ = master;
    slaveName_ = name;
    // symlink() fails if the path exists, so a link left from an earlier run has to go first.
    unlink(link_.c_str());
    if (symlink(slaveName_.c_str(), link_.c_str()) != 0) throw std::runtime_error("symlink");
}

// Length of the keyed marks in dot units, without the space after the last one. Each mark counts
// itself plus one unit of gap, and the final gap is taken off again: "A" is (1+1) + (3+1) - 1 = 5,
// and "<AR>", keyed as .-.-., is 14 - 1 = 13.
int WinKeyerEmulator::Units(const std::string& text) const {
    if (text == " ") return 4;  // with the character space before it, a word space of 7
    std::string marks;
    if (text.size() > 1) {  // merged letters: one sign without a space between them
        for (char c : text.substr(1, text.size() - 2)) marks += Marks().at(c);
    } else {
        auto it = Marks().find(text[0]);
        marks = it == Marks().end() ? "" : it->second;
    }
    int units = 0;
    for (char m : marks) units += (m == '.' ? 1 : 3) + 1;
    return units - 1;
}

void WinKeyerEmulator::Send(uint8_t b) {
    if (silent_ || mute_ || master_ < 0) return;
    [[maybe_unused]] ssize_t n = write(master_, &b, 1);
}

// Recomputes the status byte and sends it only if the host is open and the value differs from the
// last one reported. Call it after any change to sending_, paddle_, buffer_ or xoffAt_. Keying
// with a short buffer gives 0xC4; the same from the paddles gives 0xC6.
void WinKeyerEmulator::SendStatus() {
    status_ = static_cast<uint8_t>(0xC0 | (sending_ ? 0x04 : 0) | (paddle_ ? 0x02 : 0) |
                                   (buffer_.size() >= xoffAt_ ? 0x01 : 0));
    if (open_ && status_ != reported_) {
        reported_ = status_;
        Send(status_);
    }
}

void WinKeyerEmulator::StartNext(Clock::time_point now) {
    if (sending_ || buffer_.empty() || !open_) return;
    current_ = buffer_.front();
    buffer_.pop_front();
    sending_ = true;
    double unit = 1200.0 / wpm_;
    endOfMark_ =
        now + std::chrono::microseconds(static_cast<int64_t>(Units(current_.Text) * unit * 1000));
    endOfSpace_ = endOfMark_ + std::chrono::microseconds(static_cast<int64_t>(3 * unit * 1000));
    starts_.push_back(now);
    SendStatus();
}

void WinKeyerEmulator::Finish(Clock::time_point now) {
    keyed_ += current_.Text;
    ends_.push_back(now);
    // The echo comes once the character is complete; merged letters echo the first.
    bool echo = paddle_ ? (mode_ & 0x40) : (mode_ & 0x04);
    if (echo)
        Send(static_cast<uint8_t>(current_.Text.size() > 1 ? current_.Text[1] : current_.Text[0]));
    changed_.notify_all();
}

void WinKeyerEmulator::Handle(uint8_t b) {
    received_ += static_cast<char>(b);
    if (need_ > 0) {
        command_.push_back(b);
        if (--need_ > 0) return;
    } else {
        command_.assign(1, b);
        if (b == 0x00) {
            need_ = 1;
            return;
        }
        if (b < 0x20) {
            need_ = static_cast<size_t>(Arguments(b));
            if (need_ > 0) return;
        }
    }
    uint8_t c = command_[0];
    if (c == 0x00) {
        if (command_.size() == 2 && command_[1] == 0x04) {  // echo test: one more byte
            need_ = 1;
            return;
        }
        uint8_t sub = command_[1];
        if (sub == 0x02) {
            open_ = true;
            ++opens_;
            reported_ = 0xFF;
            Send(static_cast<uint8_t>(version_));
            reported_ = status_;
        } else if (sub == 0x03) {
            open_ = false;
            ++closes_;
            buffer_.clear();
            sending_ = false;
        } else if (sub == 0x04 && command_.size() == 3) {
            Send(command_[2]);
        }
        changed_.notify_all();
        return;
    }
    if (c >= 0x20) {
        buffer_.push_back({std::string(1, static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c))});
        StartNext(Now());
        maxBuffered_ = std::max(maxBuffered_, buffer_.size());
    } else {
        switch (c) {
            case 0x02:
                wpm_ = command_[1] == 0 ? 20 : command_[1];
                break;
            case 0x03:
                weight_ = command_[1];
                break;
            case 0x04:
                lead_ = command_[1];
                tail_ = command_[2];
                break;
            case 0x08:
                if (!buffer_.empty()) buffer_.pop_back();
                break;
            case 0x09:
                pin_ = command_[1];
                break;
            case 0x0A:
                buffer_.clear();
                sending_ = false;  // the character being keyed is cut short
                clears_.push_back(Now());
                break;
            case 0x0E:
                mode_ = command_[1];
                break;
            case 0x15:
                reported_ = 0xFF;
                break;  // the status goes out below
            case 0x1B:
                buffer_.push_back({std::string("<") + static_cast<char>(command_[1]) +
                                   static_cast<char>(command_[2]) + ">"});
                StartNext(Now());
                maxBuffered_ = std::max(maxBuffered_, buffer_.size());
                break;
            default:
                break;
        }
    }
    SendStatus();
    changed_.notify_all();
}

void WinKeyerEmulator::Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        auto now = Now();
        if (sending_ && now >= endOfMark_ && !current_.Text.empty()) {
            Finish(now);
            current_.Text.clear();
        }
        if (sending_ && now >= endOfSpace_) {
            sending_ = false;
            if (paddle_ && buffer_.empty()) paddle_ = false;
            StartNext(now);
            SendStatus();
        }
        int waitMs = 50;
        if (sending_ && now_) {
            waitMs = 2;  // the test's clock moves when the test says: look again soon
        } else if (sending_) {
            auto next = current_.Text.empty() ? endOfSpace_ : endOfMark_;
            waitMs =
                static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) +
                1;
            if (waitMs < 1) waitMs = 1;
        }
        int fd = master_;
        lock.unlock();
        struct pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        poll(fds, 2, waitMs);  // an unplugged keyer's -1 is passed over
        lock.lock();
        char drain[64];
        while (read(wakeRead_, drain, sizeof drain) > 0) {
        }
        if (fd >= 0 && fd == master_ && (fds[0].revents & POLLIN)) {
            uint8_t bytes[256];
            ssize_t n = read(master_, bytes, sizeof bytes);
            for (ssize_t i = 0; i < n; ++i)
                if (!silent_) Handle(bytes[i]);
        }
    }
}

// Like the getters below, returns a copy taken under the lock, as the thread may be changing the
// original.
std::string WinKeyerEmulator::Keyed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return keyed_;
}
std::string WinKeyerEmulator::Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}
std::vector<WinKeyerEmulator::Clock::time_point> WinKeyerEmulator::Clears() {
    std::lock_guard<std::mutex> lock(mutex_);
    return clears_;
}
// An index not reached yet gives the clock's zero time point, so a caller can tell it from a real
// time.
WinKeyerEmulator::Clock::time_point WinKeyerEmulator::KeyStart(size_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    return n < starts_.size() ? starts_[n] : Clock::time_point{};
}
WinKeyerEmulator::Clock::time_point WinKeyerEmulator::KeyEnd(size_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    return n < ends_.size() ? ends_[n] : Clock::time_point{};
}
bool WinKeyerEmulator::Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}
int WinKeyerEmulator::Opens() {
    std::lock_guard<std::mutex> lock(mutex_);
    return opens_;
}
int WinKeyerEmulator::Closes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return closes_;
}
int WinKeyerEmulator::Wpm() {
    std::lock_guard<std::mutex> lock(mutex_);
    return wpm_;
}
int WinKeyerEmulator::Weight() {
    std::lock_guard<std::mutex> lock(mutex_);
    return weight_;
}
int WinKeyerEmulator::PinConfig() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pin_;
}
int WinKeyerEmulator::Mode() {
    std::lock_guard<std::mutex> lock(mutex_);
    return mode_;
}
int WinKeyerEmulator::Lead() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lead_;
}
int WinKeyerEmulator::Tail() {
    std::lock_guard<std::mutex> lock(mutex_);
    return tail_;
}
int WinKeyerEmulator::Buffered() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(buffer_.size());
}
// Reports at once, since the new limit can set or clear the XOFF bit with the buffer unchanged.
void WinKeyerEmulator::SetXoffAt(size_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    xoffAt_ = n;
    SendStatus();
}

size_t WinKeyerEmulator::MaxBuffered() {
    std::lock_guard<std::mutex> lock(mutex_);
    return maxBuffered_;
}

// The check is tried first, after each notification and once more at the timeout, and its last
// result is returned. It must not call this class's locking getters: the mutex is already held and
// is not recursive.
bool WinKeyerEmulator::WaitFor(const std::function<bool()>& check, int maxMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(maxMs), check);
}

void WinKeyerEmulator::Paddle(char c) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        paddle_ = true;
        buffer_.clear();
        sending_ = false;
        SendStatus();  // break-in
        buffer_.push_back({std::string(1, c)});
        StartNext(Now());
    }
    Wake();
}

void WinKeyerEmulator::Wake() {
    char one = 1;
    [[maybe_unused]] ssize_t n = write(wakeWrite_, &one, 1);
}

void WinKeyerEmulator::UseClock(std::function<Clock::time_point()> now) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        now_ = std::move(now);
    }
    Wake();
}

void WinKeyerEmulator::Poke() { Wake(); }

void WinKeyerEmulator::SendRaw(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (char b : bytes) Send(static_cast<uint8_t>(b));
}

// Closing both ends gives the host a hang-up, and removing the link makes a new open fail.
// Settings and the recorded history survive.
void WinKeyerEmulator::Unplug() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    master_ = slave_ = -1;
    open_ = false;
    sending_ = false;
    buffer_.clear();
    unlink(link_.c_str());
    char one = 1;
    [[maybe_unused]] ssize_t n = write(wakeWrite_, &one, 1);
}

void WinKeyerEmulator::Plug() {
    std::lock_guard<std::mutex> lock(mutex_);
    MakePty();
    // Forgets a command cut off by the unplugging, so the first byte after it starts a new one.
    command_.clear();
    need_ = 0;
    char one = 1;
    // Until it is woken, Serve() is still polling without the new master.
    [[maybe_unused]] ssize_t n = write(wakeWrite_, &one, 1);
}

// Keying goes on during silence: characters already buffered are still finished and added to
// keyed_, only without echo or status.
void WinKeyerEmulator::Silence(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    silent_ = on;
}

void WinKeyerEmulator::Mute(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    mute_ = on;
}

}  // namespace dak::test
