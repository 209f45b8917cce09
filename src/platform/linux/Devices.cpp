// The Linux devices, installed in the registry in one place, and what every thread of the
// program does first.
#include "platform/Devices.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

#include <memory>
#include <string>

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

// Every thread is named after its role, for the system's tools (top -H, ps -L), and gives up
// the real-time capability it was started with: only the tick needs it, to raise its own
// priority, and it drops it once that is done.
void ThreadStarted(ThreadRole role) {
    pthread_setname_np(pthread_self(), ThreadRoleName(role));
    if (role != ThreadRole::Tick) DropRealTimeCapability();
}

}  // namespace

void UseLinuxDevices() {
    SetThreadStartHook(ThreadStarted);
    auto& r = Registry();
    r.SerialDevice = OpenSerialDevice;
    r.ClusterLine = OpenClusterLine;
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
    // Made here, before any device that is served on it, so it goes after them at the end.
    static std::unique_ptr<IoLoop> loop;
    if (!Platform().Loop) {
        loop = MakeLinuxIoLoop();
        std::string error;
        if (loop->Start(error)) Platform().Loop = loop.get();
    }
}

}  // namespace dak
