// The in-memory line of the tests.
#include "platform/fake/FakeSerialPort.h"

#include "platform/Devices.h"

namespace dak {

// Plays the serial line in memory: Start keeps the client, Deliver and State call straight into it
// on the caller's thread, and Drain pulls its queued bytes into Sent. Before Start and after Stop
// these three do nothing.
bool FakeSerialPort::SetLineFormat(int baud, uint8_t lineControl, std::string&) {
    Baud = baud;
    LineControl = lineControl;
    return true;
}

bool FakeSerialPort::Start(SerialClient& client, std::string&) {
    client_ = &client;
    Started = true;
    return true;
}

// As a real line does, what was handed for sending leaves before the line is let go.
void FakeSerialPort::Stop(int) {
    if (!client_) return;
    ++Stops;
    Drain();
    client_ = nullptr;
}

void FakeSerialPort::Kick() {
    ++Kicks;
    if (AutoDrain) Drain();
}

// Bypasses the client's queue, so the byte lands in Sent ahead of whatever is not yet drained.
bool FakeSerialPort::WriteNow(uint8_t byte, int) {
    if (!LineTakes) return false;
    Sent += static_cast<char>(byte);
    return true;
}

void FakeSerialPort::Deliver(const std::string& bytes) {
    if (client_) client_->Received(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void FakeSerialPort::State(bool up) {
    if (client_) client_->LineState(up);
}

void FakeSerialPort::Lose(const std::string& reason) {
    if (client_) client_->Lost(reason);
}

void FakeSerialPort::Drain() {
    if (!client_) return;
    uint8_t chunk[64];
    // Repeats until the client hands over nothing, so one call is not limited to 64 bytes.
    while (size_t n = client_->TakeTransmit(chunk, sizeof chunk))
        Sent.append(reinterpret_cast<const char*>(chunk), n);
}

void UseFakeSerial(FakeSerialPort** last, std::string refuse) {
    auto open = [last, refuse](const std::string& path, std::string& error,
                               const SerialFormat& format) -> std::unique_ptr<SerialPort> {
        if (!refuse.empty() && path == refuse) {
            error = path + ": No such file or directory";
            return nullptr;
        }
        auto port = std::make_unique<FakeSerialPort>();
        port->Path = path;
        port->Format = format;
        port->Baud = format.Baud;
        port->LineControl = format.LineControl;
        if (last) *last = port.get();
        return port;
    };
    Registry().SerialDevice = [open](const std::string& path, const SerialFormat& format,
                                     std::string& error) { return open(path, error, format); };
    Registry().ClusterLine = [open](const SerialLineSettings& line, std::string& error) {
        return open(line.Device, error, SerialFormat{});
    };
}

void ForgetFakeSerial() {
    Registry().SerialDevice = nullptr;
    Registry().ClusterLine = nullptr;
}

}  // namespace dak
