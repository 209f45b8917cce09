// The choice of key line backend for a configured port, and the installation of the
// Linux keying devices.
#include "platform/KeyLines.h"

#include "platform/Audio.h"
#include "platform/Services.h"
#include "platform/TickThread.h"

namespace dak {

std::unique_ptr<KeyLines> OpenSerialKeyLines(const std::string& path, std::string& error);
std::unique_ptr<KeyLines> OpenParallelKeyLines(const std::string& path, std::string& error);

namespace {

std::unique_ptr<KeyLines> OpenLinuxKeyLines(const KeyLinePort& port, std::string& error) {
    std::string path = KeyLineDevicePath(port);
    if (path.empty()) return std::make_unique<NoKeyLines>();
    if (port.Kind > 10) return OpenSerialKeyLines(path, error);
    return OpenParallelKeyLines(path, error);
}

}  // namespace

void UseLinuxKeyer() {
    KeyLinesFactory() = OpenLinuxKeyLines;
    TickThreadFactory() = MakeLinuxTickThread;
    static std::unique_ptr<Audio> audio;
    if (!Platform().Sound) {
        audio = MakeAlsaAudio();
        Platform().Sound = audio.get();
    }
}

}  // namespace dak
