// The radio link: a worker thread of the platform polls the transceiver's frequency and
// carries out the band changes the operator makes; the foreground only ever reads the last
// reading, so a radio that is slow or gone never holds up the entry fields, the keyer or the
// packet link.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Rig.h"
#include "platform/Worker.h"

namespace dak {

// What the foreground sees of the radio.
struct RigReading {
    bool Answering = false;
    bool HaveFrequency = false;
    double Hz = 0;
    uint64_t Generation = 0;  // the foreground request the reading was taken after
};

// The poll itself, one step at a time; the worker runs it, tests step it with their own time.
class RigPoller {
  public:
    static constexpr int PollMs = 200;
    static constexpr int FirstRetryMs = 500;
    static constexpr int LongestRetryMs = 5000;

    explicit RigPoller(std::unique_ptr<Rig> rig);
    ~RigPoller();

    // Opens the radio when due, sends it to a requested frequency, reads its frequency.
    // Returns the milliseconds until the next step is due.
    int Step(uint64_t nowMs);

    RigReading Read() const;
    // The last frequency read on a band, 0 when the radio has not been there.
    double LastOnBand(int band) const;
    // Asks for the radio to go to hz; returns the request's generation.
    uint64_t Request(double hz);
    bool RequestPending() const;
    // Called (from the worker) when the reading changed in a way the foreground shows.
    void OnChange(void (*notify)()) { notify_ = notify; }

  private:
    std::unique_ptr<Rig> rig_;
    bool open_ = false;
    uint64_t retryAtMs_ = 0;
    int retryMs_ = FirstRetryMs;
    int misses_ = 0;
    void (*notify_)() = nullptr;

    mutable std::mutex mutex_;  // guards what follows
    RigReading reading_;
    std::array<double, 6> lastOnBand_{};
    double requestHz_ = 0;
    uint64_t requestGeneration_ = 0;
    uint64_t appliedGeneration_ = 0;

    void Publish(const RigReading& next);
};

// The foreground's side of the link.
struct RigLinkState {
    bool Configured = false;
    std::unique_ptr<RigPoller> Poller;
    std::unique_ptr<Worker> Poll;  // runs the poller's steps; woken by a request or the keyer

    int LastRadioBand = -2;   // the band of the last reading the foreground took; -2 none yet
    int PendingBand = -1;     // a band the radio entered, not yet taken by the entry line
    uint64_t Generation = 0;  // the foreground's last request
    std::string Shown;        // what the frequency slot shows
};

RigLinkState& RigLink();
void ResetRigLink();  // tests: stops the worker, forgets the radio

// Starts the link when dak.cfg names a radio; without one nothing runs.
void StartRigLink();
void StopRigLink();

// Between keys: refreshes the frequency shown, and returns the band the entry line should
// follow the radio to (0..5), or -1. exchangeBusy holds the change back while the exchange
// is being typed; it is handed over once the field is free.
int RigFollowPass(int entryBand, bool exchangeBusy, bool editMode);

// The operator chose a band: the radio goes to where it last was on it, else to the band's
// usual segment for the mode.
void RigBandChosen(int band, int mode);

// The radio sent to a frequency (a spot picked from the band map); false without a radio.
bool RigTuneTo(double hz);
// The radio's frequency when it answers, with the operator's last change carried out.
bool RigTunedHz(double& hz);

// The radio's frequency in hertz when it answers and stands on band (0..5), with the
// operator's last band change carried out; 0 otherwise. What a QSO logged now was made on.
uint32_t RigFrequencyOnBand(int band);

// The radio's frequency in kHz with one decimal ("14025.3"), as a DX spot gives it; empty
// without a radio or a reading.
std::string RigFrequencyKhz();

// The text of the frequency slot: kHz with one decimal, "no radio" while it does not answer.
std::string RigSlotText(const RigReading& reading);

}  // namespace dak
