// A WinKeyer of the tests' own, written from the published host protocol, on the master side
// of a pty pair whose slave is reached through a link the tests name in dak.cfg. It answers
// host open with its version, obeys the commands, keys its buffer at the speed it was set to
// (the time of each character as PARIS timing gives it), echoes each character once sent,
// reports its status when it changes, and records everything it was told. It can also be
// unplugged and plugged in again, fall silent, or have its paddles touched. It keys on the
// wall clock, or on a clock the test gives it (the keyer's own ticks), so that what it keys
// and when depends on the test's steps alone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dak::test {

class WinKeyerEmulator {
  public:
    using Clock = std::chrono::steady_clock;

    // link: the path of the symbolic link to the slave side.
    explicit WinKeyerEmulator(std::string link, int version = 23);
    ~WinKeyerEmulator();

    // What the keyer keyed, in order, each character once it was complete (merged prosigns
    // as "<AR>"); a cut-short character does not count.
    std::string Keyed();
    // Every byte the host sent, as it came.
    std::string Received();
    // When the host's clear-buffer command arrived, one entry each.
    std::vector<Clock::time_point> Clears();
    // When the n-th keyed character (from 0) began and ended.
    Clock::time_point KeyStart(size_t n);
    Clock::time_point KeyEnd(size_t n);
    bool Open();
    int Opens();
    int Closes();
    int Wpm();
    int Weight();
    int PinConfig();
    int Mode();
    int Lead();
    int Tail();
    int Buffered();  // characters waiting in the buffer
    // The buffer reports XOFF once it holds this many (the real keyer: two thirds of 128).
    void SetXoffAt(size_t n);
    // The most characters that ever waited in the buffer behind the one being keyed.
    size_t MaxBuffered();
    // Waits until check() holds (checked under the emulator's lock) or maxMs pass.
    bool WaitFor(const std::function<bool()>& check, int maxMs = 5000);

    // The clock the keyer keys by from now on; Poke after moving it.
    void UseClock(std::function<Clock::time_point()> now);
    void Poke();
    // Bytes to the host as they stand (a late echo, a status of the test's choosing).
    void SendRaw(const std::string& bytes);

    // The operator sends c on the keyer's paddles: break-in, the buffer dropped, c keyed at
    // the set speed and echoed as paddle echo, break-in over.
    void Paddle(char c);
    void Unplug();          // the device goes away
    void Plug();            // and comes back at the same name
    void Silence(bool on);  // answers nothing while on
    void Mute(bool on);     // answers nothing, but still obeys and records, while on

  private:
    struct Item {
        std::string Text;  // one character, or "<AR>" for merged letters
    };
    void Serve();
    void Handle(uint8_t b);
    void StartNext(Clock::time_point now);
    void Finish(Clock::time_point now);
    void SendStatus();
    void Send(uint8_t b);
    int Units(const std::string& text) const;
    void MakePty();
    Clock::time_point Now() const { return now_ ? now_() : Clock::now(); }
    void Wake();

    std::string link_;
    int version_;
    std::mutex mutex_;
    int master_ = -1, slave_ = -1;
    std::string slaveName_;
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::thread thread_;
    bool stop_ = false, silent_ = false, mute_ = false;

    // Parser.
    std::vector<uint8_t> command_;
    size_t need_ = 0;

    // The keyer.
    bool open_ = false;
    int opens_ = 0, closes_ = 0;
    int wpm_ = 20, weight_ = 50, pin_ = 0, mode_ = 0, lead_ = 0, tail_ = 0;
    std::deque<Item> buffer_;
    size_t xoffAt_ = 85, maxBuffered_ = 0;
    bool sending_ = false, paddle_ = false;
    Item current_;
    Clock::time_point endOfMark_, endOfSpace_;
    uint8_t status_ = 0xC0, reported_ = 0xC0;
    std::string keyed_, received_;
    std::vector<Clock::time_point> clears_, starts_, ends_;
    std::condition_variable changed_;
    std::function<Clock::time_point()> now_;
};

}  // namespace dak::test
