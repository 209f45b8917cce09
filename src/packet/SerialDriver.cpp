// The TNC driver's rings and operations; the line calls in through ComPort from the I/O
// loop, under the driver's lock.
#include "packet/SerialDriver.h"

#include <chrono>

#include "formats/SystemTexts.h"
#include "platform/Devices.h"
#include "platform/Idle.h"

namespace dak {

namespace {
constexpr int Bauds[10] = {110, 150, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400};
// 115200 divided by the speed at the same index of Bauds: 9600 gives 12, and 110 gives 1047.27,
// cut to 1047.
constexpr uint16_t Divisors[10] = {1047, 768, 384, 192, 96, 48, 24, 12, 6, 3};
constexpr int DirectWriteTimeoutMs = 100;

bool ValidPort(int port) { return port == 1 || port == 2; }
// Does not check the number itself; callers test ValidPort first.
ComPort& Port(int port) { return SerialDriver().Ports[static_cast<size_t>(port)]; }
}  // namespace

// Stores what fits and counts the rest in Dropped. The foreground is woken once per block, after
// the lock is released, and not at all when every byte was dropped.
void ComPort::Received(const uint8_t* bytes, size_t count) {
    bool stored = false;
    {
        std::lock_guard<std::mutex> lock(SerialDriver().Lock);
        for (size_t i = 0; i < count; ++i) {
            if (Receive.Put(bytes[i])) {
                stored = true;
            } else {
                ++Dropped;
            }
        }
    }
    if (stored) WakeForeground();
}

size_t ComPort::ReceiveRoom() {
    std::lock_guard<std::mutex> lock(SerialDriver().Lock);
    // A ring of 256 holds 255 bytes. RoomWanted is set under the same lock as the count, so the
    // next TakeReceivedBytes that frees a byte sees it and kicks the line.
    size_t room = ReceiveRingSize - 1 - Receive.Count();
    if (room == 0) RoomWanted = true;
    return room;
}

size_t ComPort::TakeTransmit(uint8_t* out, size_t max) {
    auto& d = SerialDriver();
    size_t n = 0;
    {
        std::lock_guard<std::mutex> lock(d.Lock);
        while (n < max && Transmit.Take(out[n])) ++n;
        // Cleared under the lock that found the ring empty, so a writer queuing bytes afterwards
        // sees the drain has ended and kicks the line again.
        if (n == 0) TransmitOn = false;
    }
    // Wakes an IWriteCOM that is waiting on a full ring.
    if (n > 0) d.Room.notify_all();
    return n;
}

void ComPort::Lost(const std::string& reason) {
    LineState(false);
    ShowInTerminal(FilledText(TextName::TncLineLost, {Path, reason}));
}

void ComPort::Notice(const LineNotice& notice) {
    std::string pause = std::to_string(notice.RetryS);
    switch (notice.What) {
        case LineNotice::Kind::Connecting:
            return ShowInTerminal(FilledText(TextName::ClusterConnecting, {notice.Name}));
        case LineNotice::Kind::Connected:
            return ShowInTerminal(FilledText(TextName::ClusterConnected, {notice.Name}));
        case LineNotice::Kind::CannotConnect:
            return ShowInTerminal(
                FilledText(TextName::ClusterCannotConnect, {notice.Name, notice.Reason, pause}));
        case LineNotice::Kind::Lost:
            return ShowInTerminal(
                FilledText(TextName::ClusterLost, {notice.Name, notice.Reason, pause}));
        case LineNotice::Kind::Closed:
            return ShowInTerminal(FilledText(TextName::ClusterClosed, {notice.Name, pause}));
    }
}

// A line of its own among the received ones, marked as the line's and not the cluster's.
void ComPort::ShowInTerminal(const std::string& text) {
    std::string line = "\r\n*** " + text + "\r\n";
    Received(reinterpret_cast<const uint8_t*>(line.data()), line.size());
}

void ComPort::LineState(bool up) {
    bool changed;
    {
        std::lock_guard<std::mutex> lock(SerialDriver().Lock);
        // LineDown holds the opposite of up, so equal values mean a change: down (true) and now up
        // (true). Repeated reports of one state wake nobody.
        changed = LineDown == up;
        LineDown = !up;
    }
    if (changed) WakeForeground();
}

SerialDriverState::~SerialDriverState() {
    // At program end every line is given back, whichever way the program ends.
    for (auto& p : Ports) p.Line.reset();
}

SerialDriverState& SerialDriver() {
    static SerialDriverState state;
    return state;
}

void ResetSerialDriver() {
    auto& d = SerialDriver();
    for (auto& p : d.Ports) {
        p.Line.reset();  // no longer served first, so nothing touches the rings below
        p.Installed = false;
        p.Receive = {};
        p.Transmit = {};
        p.TransmitOn = false;
        p.Dropped = 0;
        p.RoomWanted = false;
        p.LineDown = false;
        p.LineSettings = {};
        p.Path.clear();
    }
    d.LastError.clear();
}

void SetPortDevice(int port, const SerialLineSettings& line) {
    // Takes effect when SetupCOMPort next opens the line; a line already open keeps its old
    // settings.
    if (ValidPort(port)) Port(port).LineSettings = line;
}

std::string PortDevice(int port) {
    if (!ValidPort(port)) return {};
    const std::string& device = Port(port).LineSettings.Device;
    return device.empty() ? "/dev/ttyS" + std::to_string(port - 1) : device;
}

int BaudRate(int baudCode) { return baudCode >= 0 && baudCode <= 9 ? Bauds[baudCode] : 0; }
uint16_t BaudDivisor(int baudCode) {
    return baudCode >= 0 && baudCode <= 9 ? Divisors[baudCode] : 0;
}

// Packs the format as a UART line control byte: data bits less 5 in bits 0-1, stop bits in bit 2,
// parity from bit 3. 8 data bits, parity code 0 and 1 stop bit give 0x03; 7, 3 and 2 give 0x1E.
uint8_t LineControlValue(int dataBits, int parityCode, int stopBits) {
    return static_cast<uint8_t>(((dataBits - 5) & 3) | (((stopBits - 1) << 2) & 4) |
                                ((parityCode << 3) & 0x38));
}

bool SetupCOMPort(int port, int baudCode, int dataBits, int parityCode, int stopBits) {
    auto& d = SerialDriver();
    if (!ValidPort(port) || BaudRate(baudCode) == 0) return false;
    ComPort& p = Port(port);
    if (!p.Line) {
        SerialLineSettings line = p.LineSettings;
        line.Device = PortDevice(port);
        SerialFormat format;
        format.Baud = BaudRate(baudCode);
        format.LineControl = LineControlValue(dataBits, parityCode, stopBits);
        const auto& r = Registry();
        bool network = IsNetworkAddress(line.Device);
        if (network ? !r.ClusterLine : !r.SerialDevice) {
            d.LastError = "no serial lines on this system";
            return false;
        }
        p.Line = network ? r.ClusterLine(line, d.LastError)
                         : r.SerialDevice(line.Device, format, d.LastError);
        if (!p.Line) return false;
        p.Path = line.Device;
        return true;
    }
    std::string error;
    if (!p.Line->SetLineFormat(BaudRate(baudCode), LineControlValue(dataBits, parityCode, stopBits),
                               error)) {
        d.LastError = PortDevice(port) + ": " + error;
        p.Line.reset();
        return false;
    }
    return true;
}

bool InstallInt(int port) {
    auto& d = SerialDriver();
    if (!ValidPort(port)) return false;
    ComPort& p = Port(port);
    // Needs a line opened by SetupCOMPort, and refuses a second start.
    if (p.Installed || !p.Line) return false;
    std::string error;
    if (!p.Line->Start(p, error)) {
        d.LastError = PortDevice(port) + ": " + error;
        return false;
    }
    // Set only after the start succeeded, because WriteCOM and IWriteCOM use Line without a check
    // once Installed is true.
    p.Installed = true;
    return true;
}

bool RemoveInt(int port) {
    if (!ValidPort(port)) return false;
    ComPort& p = Port(port);
    if (!p.Installed) return false;
    p.Installed = false;
    // Done before taking the lock: the service thread's callbacks take it too, so stopping the
    // thread while holding it could deadlock.
    p.Line.reset();
    std::lock_guard<std::mutex> lock(SerialDriver().Lock);
    p.TransmitOn = false;
    p.LineDown = false;
    return true;
}

// Bypasses the TransmitRing. Each byte has its own timeout, and bytes sent before a failure stay
// sent.
bool WriteCOM(int port, std::string_view text) {
    if (!ValidPort(port) || !Port(port).Installed) return false;
    for (char c : text) {
        if (!Port(port).Line->WriteNow(static_cast<uint8_t>(c), DirectWriteTimeoutMs)) return false;
    }
    return true;
}

bool IWriteCOM(int port, std::string_view text) {
    auto& d = SerialDriver();
    if (!ValidPort(port) || !Port(port).Installed) return false;
    ComPort& p = Port(port);
    size_t next = 0;
    auto lastProgress = std::chrono::steady_clock::now();
    for (;;) {
        bool start = false;
        {
            std::unique_lock<std::mutex> lock(d.Lock);
            size_t before = next;
            while (next < text.size() && p.Transmit.Put(static_cast<uint8_t>(text[next]))) ++next;
            // Only a queued byte moves the stall limit on, so a long text may take longer than
            // TransmitStallMs in all while the line keeps draining.
            if (next > before) lastProgress = std::chrono::steady_clock::now();
            // Claiming TransmitOn under the lock leaves one caller to kick an idle line.
            if (!p.TransmitOn && !p.Transmit.Empty()) start = p.TransmitOn = true;
            // When this pass has to start the line, the wait is put off until after the kick;
            // otherwise it would wait on a drain nobody had begun.
            if (next < text.size() && !start) {
                // Full: the line is draining; wait for it to take some.
                auto deadline = lastProgress + std::chrono::milliseconds(TransmitStallMs);
                if (!d.Room.wait_until(lock, deadline, [&] { return !p.Transmit.Full(); }))
                    return false;
                continue;
            }
        }
        if (start) p.Line->Kick();
        if (next == text.size()) return true;
    }
}

bool TakeReceivedByte(int port, uint8_t& byte) { return TakeReceivedBytes(port, &byte, 1) == 1; }

bool LineDown(int port) {
    if (!ValidPort(port)) return false;
    std::lock_guard<std::mutex> lock(SerialDriver().Lock);
    return Port(port).LineDown;
}

size_t TakeReceivedBytes(int port, uint8_t* out, size_t max) {
    if (!ValidPort(port)) return 0;
    ComPort& p = Port(port);
    size_t n = 0;
    bool kick = false;
    {
        std::lock_guard<std::mutex> lock(SerialDriver().Lock);
        while (n < max && p.Receive.Take(out[n])) ++n;
        // Cleared here so that one shortage causes one kick. Line may be gone after RemoveInt,
        // while bytes left in the ring can still be taken.
        if (n > 0 && p.RoomWanted) {
            p.RoomWanted = false;
            kick = p.Line != nullptr;
        }
    }
    // Outside the lock: the line may take its transmit bytes from inside the kick.
    if (kick) p.Line->Kick();
    return n;
}

}  // namespace dak
