// Lines assembled from the cluster's bytes: the latest DX spots, the latest announcements,
// and the messages between logging positions (three backslashes), which go on to the
// entry fields.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dak {

constexpr int ListSlots = 18;
constexpr size_t SlotLimit = 128;

// 18 slots numbered 1..18: the current one is the line being assembled, the other 17 hold
// the latest completed lines kept, the oldest one just after the current slot.
struct LineList {
    std::array<std::string, ListSlots + 1> Slots;  // [0] unused
    int Current = 1;

    std::string& CurrentSlot() { return Slots[static_cast<size_t>(Current)]; }
    int Previous() const { return Current == 1 ? ListSlots : Current - 1; }
    void Advance() { Current = Current == ListSlots ? 1 : Current + 1; }
};

struct LineCaptureState {
    LineList Spots, Announcements, Links;
    // Where a link message goes, from its three backslashes on.
    std::function<void(std::string_view)> LinkSink;
    // Where every spot line goes as it ends, a repeat included (the band map counts its
    // reports itself).
    std::function<void(std::string_view)> SpotSink;
};

void ResetLineCapture(LineCaptureState& state);  // every slot empty, current slots 1
// One received byte: LF is ignored, CR ends the line, any other byte is added to the line
// being assembled (up to SlotLimit bytes).
void CaptureByte(LineCaptureState& state, uint8_t byte);

}  // namespace dak
