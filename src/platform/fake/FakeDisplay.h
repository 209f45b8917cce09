// A display that only counts its presents; tests read the VideoBuffer itself.
#pragma once

#include <vector>

#include "platform/Audio.h"
#include "platform/Display.h"

namespace dak {

class FakeDisplay : public Display {
  public:
    int Presents = 0;
    int Bells = 0;
    bool SingleByteCells = false;
    void SetSingleByteCells(bool on) override { SingleByteCells = on; }
    void Present(VideoBuffer& video) override {
        ++Presents;
        Bells += video.PendingBells;
        video.PendingBells = 0;
        video.ClearDirty();
    }
};

class FakeAudio : public Audio {
  public:
    struct Beeped {
        int Hz;
        int Ms;
    };
    std::vector<Beeped> Beeps;
    bool ToneOn = false;
    int ToneHz = 0;
    void SetTone(bool on, int hz) override {
        ToneOn = on;
        ToneHz = hz;
    }
    void Beep(int hz, int ms) override { Beeps.push_back({hz, ms}); }
    bool OpenFails = false;  // a machine without a sound device
    bool Open(std::string& error) override {
        if (OpenFails) error = "no such device";
        return !OpenFails;
    }
};

}  // namespace dak
