// The choice of key line backend for a configured port, and the installation of the
// Linux keying devices.
#include "platform/KeyLines.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

#include "platform/Audio.h"
#include "platform/Capabilities.h"
#include "platform/PaddleLines.h"
#include "platform/Services.h"
#include "platform/TickThread.h"
#include "platform/WinKeyerLine.h"

namespace dak {

std::unique_ptr<KeyLines> OpenSerialKeyLines(const std::string& path, std::string& error);
std::unique_ptr<KeyLines> OpenParallelKeyLines(const std::string& path, std::string& error);

namespace {

std::unique_ptr<KeyLines> OpenLinuxKeyLines(const KeyLinePort& port, std::string& error) {
    std::string path = KeyLineDevicePath(port);
    if (path.empty()) return std::make_unique<NoKeyLines>();
    if (IsSerialPort(port.Kind)) return OpenSerialKeyLines(path, error);
    return OpenParallelKeyLines(path, error);
}

// The paddle's watcher runs real-time where the system grants it, just below the tick
// thread, so its reads keep their half-millisecond pace however busy the machine is.
void RaisePaddleWatch() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 5;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    DropRealTimeCapability();  // this thread's copy: its priority is set
}

}  // namespace

void UseLinuxKeyer() {
    KeyLinesFactory() = OpenLinuxKeyLines;
    PaddleWatch::Setup() = RaisePaddleWatch;
    TickThreadFactory() = MakeLinuxTickThread;
    WinKeyerLineFactory() = OpenWinKeyerDevice;
    static std::unique_ptr<Audio> audio;
    if (!Platform().Sound) {
        audio = MakeAlsaAudio();
        Platform().Sound = audio.get();
    }
}

}  // namespace dak
