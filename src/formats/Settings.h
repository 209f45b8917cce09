// The station's settings: built-in defaults, then dak.cfg, then the command line.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/PcPort.h"

namespace dak {

struct VoiceSlot {
    std::string Label = "       ";  // 7 characters
    std::string FileName;           // at most 32
};

// A keyer that takes text in place of the key lines: CWPORT WINKEYER device, CWPORT RIG.
enum class TextKeyerType : uint8_t { None, WinKeyer, Radio };

struct SettingsRecord {
    uint16_t KeyPort = 0x378;
    PcPort PortKind = PcPort::None;  // None: no CWPORT line read
    std::string KeyDevice;           // a device path given to CWPORT instead of a port name
    uint16_t PaddlePort = 0;
    PcPort PaddleKind = PcPort::None;  // the paddle's port
    std::string PaddleDevice;          // a device path given to PADDLE instead of a port name
    uint8_t Wpm = 35;
    uint8_t Weight = 50;
    bool Tone = true;
    bool PttEnabled = false;
    uint16_t PttDelayMs = 200;
    uint16_t PttHoldMs = 200;
    double CwLoopSeconds = 2.0;
    double VoiceLoopSeconds = 8.0;
    uint8_t RepeatMax = 15;
    char CutZero = 'O', CutOne = 'A', CutNine = 'N';
    std::string MyCall;  // 32
    std::string MyQth;   // 255
    // Messages[bank 0..1][message 1..9]; index 0 unused.
    std::array<std::array<std::string, 10>, 2> Messages{};
    std::string Cq2Text, Cq3Text;  // 70 each
    std::array<std::array<VoiceSlot, 10>, 2> VoiceSlots{};
    uint8_t MessageBank = 1, VoiceBank = 1;
    uint8_t PaddleCodeA = 1, PaddleCodeB = 3;
    bool SoundCard = false;
    uint8_t BaudCode = 4;
    bool BaudFromConfig = false;  // a BAUD line was read
    uint8_t TncPort = 0;          // 1 or 2 from TNC COM1/COM2; 0 when no TNC line names a port
    std::string TncDevice;        // a device path given to TNC instead of a port number
    int16_t TimeLag = -9;
    bool TimeLagSet = false;  // a TIMELAG line was read: without one the clock reads UTC
    std::string BackupDir;    // ends in "/" when not empty
    uint16_t BackupEvery = 10;
    std::string SubFileName = "DAK.SUB";  // 25
    std::string SpcFileName = "DAK.SPC";  // 25
    // The transceiver (RIG): the radio-control library's model (0: no radio), the device
    // or host:port, and the serial speed (0: the model's own).
    int RigModel = 0;
    std::string RigPath;
    int RigSpeed = 0;
    // The station link between positions (LINK): ":port" or "host:port", empty for none,
    // and its shared secret (LINKKEY), which is never shown or written anywhere.
    std::string LinkAddress;
    std::string LinkKey;
    // A keyer that takes text in place of the key lines: a WinKeyer on TextKeyerDevice, or
    // the radio's own keyer.
    TextKeyerType TextKeyerKind = TextKeyerType::None;
    std::string TextKeyerDevice;
    // POWER: the power index (0..10) each band 1.9..28 MHz starts with; NoStartPower where
    // no POWER line names the band (it starts on 500 W, or the last QSO's power).
    static constexpr uint8_t NoStartPower = 0xFF;
    std::array<uint8_t, 6> StartPower{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // The call history (HISTORY): the file the exchange is predicted from, empty for none.
    std::string HistoryFileName;
    // SPOTAGE: the minutes a spot stays on the band map after its last report.
    static constexpr int DefaultSpotAge = 30;
    int SpotAgeMinutes = DefaultSpotAge;
};

SettingsRecord& Settings();
void ResetSettings();  // every field to its built-in default

}  // namespace dak
