// The Linux devices, installed in the registry in one place, and what every thread of the
// program does first.
#include "platform/Devices.h"

#include <pthread.h>

#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/Capabilities.h"
#include "platform/Services.h"
#include "platform/Threads.h"

namespace dak {

namespace {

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
