#include "core/RigLink.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/RigBands.h"
#include "cw/RigKeyer.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "platform/Devices.h"
#include "platform/Idle.h"
#include "screen/Screen.h"

namespace dak {

namespace {
// The frequency slot in the contest frame's row, right of the speed.
constexpr int SlotColumn = 66, SlotRow = 3, SlotWidth = 12;

// A reading is a frequency only when it is a finite positive number below 1 GHz: a radio
// or a proxy in front of the daemon that answers "inf", "nan" or a negative figure has given
// no reading, and such a figure must never reach the slot, a band or the spot box.
bool UsableFrequency(double hz) { return std::isfinite(hz) && hz > 0 && hz < 1e9; }
}  // namespace

RigPoller::RigPoller(std::unique_ptr<Rig> rig) : rig_(std::move(rig)) {}

RigPoller::~RigPoller() {
    if (rig_) rig_->Close();
}

void RigPoller::Publish(const RigReading& next) {
    bool changed;
    {
        std::lock_guard lock(mutex_);
        // The slot shows tenths of a kilohertz: smaller drift is not worth a wake-up.
        changed = next.Answering != reading_.Answering ||
                  next.HaveFrequency != reading_.HaveFrequency ||
                  next.Generation != reading_.Generation || std::fabs(next.Hz - reading_.Hz) >= 50;
        reading_ = next;
        if (next.Answering && next.HaveFrequency) {
            int band = ContestBandOf(next.Hz);
            if (band >= 0) lastOnBand_[static_cast<size_t>(band)] = next.Hz;
        }
    }
    if (changed && notify_) notify_();
}

int RigPoller::Step(uint64_t nowMs) {
    ServeRigKeyer(open_ ? rig_.get() : nullptr);  // the radio's keyer first: it is timed
    if (!open_) {
        if (nowMs < retryAtMs_) return static_cast<int>(retryAtMs_ - nowMs);
        std::string error;
        if (!rig_->Open(error)) {
            retryAtMs_ = nowMs + static_cast<uint64_t>(retryMs_);
            int wait = retryMs_;
            retryMs_ = std::min(retryMs_ * 2, LongestRetryMs);
            RigReading down = Read();
            down.Answering = false;
            Publish(down);
            return wait;
        }
        open_ = true;
        misses_ = 0;
        retryMs_ = FirstRetryMs;
        ServeRigKeyer(rig_.get());  // the radio's keyer is there from now on, not a poll later
    }
    double hz = 0;
    uint64_t generation = 0;
    bool send = false;
    {
        std::lock_guard lock(mutex_);
        if (requestGeneration_ != appliedGeneration_) {
            send = true;
            hz = requestHz_;
            generation = requestGeneration_;
        }
    }
    if (send) {
        rig_->SetFrequency(hz);
        std::lock_guard lock(mutex_);
        appliedGeneration_ = generation;
    }
    double read = 0;
    if (rig_->ReadFrequency(read) && UsableFrequency(read)) {
        misses_ = 0;
        RigReading next;
        next.Answering = true;
        next.HaveFrequency = true;
        next.Hz = read;
        {
            std::lock_guard lock(mutex_);
            next.Generation = appliedGeneration_;
        }
        Publish(next);
        return PollMs;
    }
    // One miss (no answer, or no usable figure) can be a busy radio; two in a row and the
    // link is opened afresh.
    if (++misses_ < 2) return PollMs;
    rig_->Close();
    open_ = false;
    retryAtMs_ = nowMs + static_cast<uint64_t>(FirstRetryMs);
    RigReading down = Read();
    down.Answering = false;
    Publish(down);
    return FirstRetryMs;
}

RigReading RigPoller::Read() const {
    std::lock_guard lock(mutex_);
    return reading_;
}

double RigPoller::LastOnBand(int band) const {
    if (band < 0 || band > 5) return 0;
    std::lock_guard lock(mutex_);
    return lastOnBand_[static_cast<size_t>(band)];
}

uint64_t RigPoller::Request(double hz) {
    std::lock_guard lock(mutex_);
    requestHz_ = hz;
    return ++requestGeneration_;
}

bool RigPoller::RequestPending() const {
    std::lock_guard lock(mutex_);
    return requestGeneration_ != appliedGeneration_;
}

RigLinkState& RigLink() {
    static RigLinkState state;
    return state;
}

void StopRigLink() {
    auto& l = RigLink();
    // The keyer's wake-up goes first: it must never reach a worker that has gone.
    SetRigKeyerWaker(nullptr);
    l.Poll.reset();
    l.Poller.reset();
    l.Configured = false;
}

void ResetRigLink() {
    StopRigLink();
    auto& l = RigLink();
    l.LastRadioBand = -2;
    l.PendingBand = -1;
    l.Generation = 0;
    l.Shown.clear();
}

void StartRigLink() {
    auto& l = RigLink();
    const auto& s = Settings();
    if (s.RigModel <= 0 || !Registry().Rig || l.Poll) return;
    auto rig = Registry().Rig(RigPort{s.RigModel, s.RigPath, s.RigSpeed});
    if (!rig) return;
    l.Poller = std::make_unique<RigPoller>(std::move(rig));
    l.Poller->OnChange(WakeForeground);
    l.Configured = true;
    l.Poll = std::make_unique<Worker>(ThreadRole::Radio);
    Worker* poll = l.Poll.get();
    SetRigKeyerWaker([poll] { poll->Wake(); });
    std::string error;
    if (!l.Poll->Start([&l](uint64_t nowMs) { return l.Poller->Step(nowMs); }, error)) {
        // Without its worker the radio is never asked: the slot says "no radio".
        SetRigKeyerWaker(nullptr);
        l.Poll.reset();
    }
}

std::string RigFrequencyKhz() {
    auto& l = RigLink();
    if (!l.Configured || !l.Poller) return {};
    RigReading r = l.Poller->Read();
    if (!r.Answering || !r.HaveFrequency) return {};
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", r.Hz / 1000.0);
    return text;
}

std::string RigSlotText(const RigReading& reading) {
    if (!reading.Answering) return SystemText(TextName::RigSlotNoRadio);
    if (!reading.HaveFrequency) return std::string(SlotWidth, ' ');
    char text[48];
    std::snprintf(text, sizeof text, "%8.1f kHz ", reading.Hz / 1000.0);
    return std::string(text).substr(0, SlotWidth);
}

int RigFollowPass(int entryBand, bool exchangeBusy, bool editMode) {
    auto& l = RigLink();
    if (!l.Configured) return -1;
    RigReading r = l.Poller->Read();
    std::string text = RigSlotText(r);
    if (text != l.Shown) {
        WriteAt(SlotColumn, SlotRow, r.Answering ? 15 : 12, text);
        l.Shown = text;
    }
    // A reading taken before the radio carried out the operator's last band change would
    // pull the entry line back to the old band.
    if (r.Answering && r.HaveFrequency && r.Generation == l.Generation) {
        int band = ContestBandOf(r.Hz);
        if (band != l.LastRadioBand) {
            l.LastRadioBand = band;
            if (band >= 0) l.PendingBand = band;
        }
    }
    if (l.PendingBand < 0 || exchangeBusy || editMode) return -1;
    int band = l.PendingBand;
    l.PendingBand = -1;
    return band == entryBand ? -1 : band;
}

uint32_t RigFrequencyOnBand(int band) {
    auto& l = RigLink();
    if (!l.Configured || band < 0) return 0;
    RigReading r = l.Poller->Read();
    if (!r.Answering || !r.HaveFrequency || r.Generation != l.Generation) return 0;
    if (ContestBandOf(r.Hz) != band) return 0;  // also a reading that is no frequency
    return static_cast<uint32_t>(std::lround(r.Hz));
}

void RigBandChosen(int band, int mode) {
    auto& l = RigLink();
    if (!l.Configured || band < 0 || band > 5) return;
    double hz = l.Poller->LastOnBand(band);
    if (hz <= 0) hz = UsualFrequency(band, mode);
    RigTuneTo(hz);
}

bool RigTuneTo(double hz) {
    auto& l = RigLink();
    if (!l.Configured || !UsableFrequency(hz)) return false;
    l.Generation = l.Poller->Request(hz);
    if (l.Poll) l.Poll->Wake();
    // The entry line is sent to the band by whoever tuned; the reading must not pull it.
    l.LastRadioBand = ContestBandOf(hz);
    l.PendingBand = -1;
    return true;
}

bool RigTunedHz(double& hz) {
    auto& l = RigLink();
    if (!l.Configured) return false;
    RigReading r = l.Poller->Read();
    if (!r.Answering || !r.HaveFrequency || r.Generation != l.Generation) return false;
    hz = r.Hz;
    return true;
}

}  // namespace dak
