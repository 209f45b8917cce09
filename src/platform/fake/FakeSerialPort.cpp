// The in-memory TNC line of the tests.
#include "platform/fake/FakeSerialPort.h"

#include "platform/Devices.h"

namespace dak {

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

void FakeSerialPort::Kick() {
    ++Kicks;
    if (AutoDrain) Drain();
}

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

void FakeSerialPort::Drain() {
    if (!client_) return;
    uint8_t chunk[64];
    while (size_t n = client_->TakeTransmit(chunk, sizeof chunk))
        Sent.append(reinterpret_cast<const char*>(chunk), n);
}

void UseFakeSerial(FakeSerialPort** last, std::string refuse) {
    Registry().SerialLine = [last, refuse](const SerialLineSettings& line,
                                           std::string& error) -> std::unique_ptr<SerialPort> {
        if (!refuse.empty() && line.Device == refuse) {
            error = line.Device + ": No such file or directory";
            return nullptr;
        }
        auto port = std::make_unique<FakeSerialPort>();
        if (last) *last = port.get();
        return port;
    };
}

}  // namespace dak
