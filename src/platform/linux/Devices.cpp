// The Linux devices, installed in the registry in one place, and what every thread of the
// program does first.
#include "platform/Devices.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

#include <memory>

#include "platform/Audio.h"
#include "platform/Capabilities.h"
#include "platform/PaddleLines.h"
#include "platform/Services.h"
#include "platform/Threads.h"

namespace dak {

namespace {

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

void UseLinuxDevices() {
    auto& r = Registry();
    r.SerialLine = OpenLinuxSerialLine;
    r.WinKeyerLine = OpenWinKeyerDevice;
    r.KeyLines = OpenLinuxKeyLines;
    r.TickThread = MakeLinuxTickThread;
    r.Rig = MakeHamlibRig;
    r.Voice = [] { return MakeAlsaVoiceDevice(); };
    r.StationLine = OpenStationSocket;
    r.Random = SystemRandom;
    PaddleWatch::Setup() = RaisePaddleWatch;
    static std::unique_ptr<Audio> audio;
    if (!Platform().Sound) {
        audio = MakeAlsaAudio();
        Platform().Sound = audio.get();
    }
}

}  // namespace dak
