// The platform services the program runs on: the real ones in dak, fakes in the tests.
#pragma once

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/IoLoop.h"
#include "platform/Keyboard.h"

namespace dak {

struct Services {
    Display* Screen = nullptr;
    Keyboard* Keys = nullptr;
    Clock* Time = nullptr;
    Audio* Sound = nullptr;
    // The one loop of the lines that are not real-time; the devices on it are opened while it
    // runs and closed before it stops.
    IoLoop* Loop = nullptr;
    int CodePage = 932;  // 932 or 437
    // Called once the threads that run at real-time priority have it: the program gives up
    // the capability that let it set them (none in the tests).
    void (*RealTimeSet)() = nullptr;
};

Services& Platform();

}  // namespace dak
