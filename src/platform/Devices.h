// How each device is opened: one table that the program fills with the real devices at start
// (UseLinuxDevices) and a test with its fakes. An empty entry: the system has no such device,
// and what would use it runs without.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/KeyLines.h"
#include "platform/Rig.h"
#include "platform/SerialPort.h"
#include "platform/StationLine.h"
#include "platform/TickThread.h"
#include "platform/VoiceDevice.h"

namespace dak {

struct DeviceRegistry {
    SerialDeviceOpener SerialDevice;  // a serial device: the TNC's, the WinKeyer's
    ClusterLineOpener ClusterLine;    // a telnet cluster in place of the TNC
    KeyLinesOpener KeyLines;          // key, PTT, trigger and paddle lines of a port
    TickThreadMaker TickThread;       // the keyer's clock
    RigMaker Rig;                     // the transceiver
    VoiceDeviceMaker Voice;           // voice memory's sound device
    StationLineOpener StationLine;    // the line to the other positions
    RandomSource Random;              // the station link's fresh random bytes
};

DeviceRegistry& Registry();
// Every entry empty again (tests).
void ResetRegistry();

// Installs the Linux devices in the registry, the ALSA sidetone as the platform's sound, and
// what every thread does first. Called once by the program, before anything is opened.
void UseLinuxDevices();

}  // namespace dak
