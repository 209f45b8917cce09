// The sound the program makes: the keyed sidetone and the beeps.
#pragma once

namespace dak {

class Audio {
public:
    virtual ~Audio() = default;
    // Gates the continuous tone; safe to call from the tick thread (never blocks).
    virtual void SetTone(bool on, int hz) = 0;
    // A beep of hz for ms milliseconds; returns when it has sounded.
    virtual void Beep(int hz, int ms) = 0;
};

}  // namespace dak
