// Line assembly and the repeat rules of the spot and announcement lists.
#include "packet/LineCapture.h"

namespace dak {

namespace {
constexpr std::string_view SpotMark = "DX de";
constexpr std::string_view AnnouncementMark = "To ALL";
constexpr std::string_view LinkMark = "\\\\\\";

// A line is kept unless it repeats the line kept just before it, as a cluster that sends a
// spot or announcement twice in a row does. The whole line is compared: a few characters
// near the end would be mostly blanks and the hour in today's spot lines, and different
// spots of the same minutes would be lost as repeats.
void KeepUnlessRepeat(LineList& list) {
    if (list.CurrentSlot() != list.Slots[static_cast<size_t>(list.Previous())]) list.Advance();
}

void LineEnd(LineCaptureState& s) {
    if (s.Spots.CurrentSlot().find(SpotMark) != std::string::npos) {
        if (s.SpotSink) s.SpotSink(s.Spots.CurrentSlot());
        KeepUnlessRepeat(s.Spots);
    }
    std::string& announcement = s.Announcements.CurrentSlot();
    if (size_t at = announcement.find(AnnouncementMark); at != std::string::npos) {
        announcement.erase(0, at);
        KeepUnlessRepeat(s.Announcements);
    }
    std::string& link = s.Links.CurrentSlot();
    if (size_t at = link.find(LinkMark); at != std::string::npos) {
        link.erase(0, at);
        if (s.LinkSink) s.LinkSink(link);
        s.Links.Advance();
    }
    s.Spots.CurrentSlot().clear();
    s.Announcements.CurrentSlot().clear();
    s.Links.CurrentSlot().clear();
}
}  // namespace

void ResetLineCapture(LineCaptureState& state) {
    for (LineList* list : {&state.Spots, &state.Announcements, &state.Links}) *list = LineList{};
}

void CaptureByte(LineCaptureState& s, uint8_t byte) {
    if (byte == 0x0A) return;
    if (byte == 0x0D) {
        LineEnd(s);
        return;
    }
    for (LineList* list : {&s.Spots, &s.Announcements, &s.Links}) {
        std::string& slot = list->CurrentSlot();
        if (slot.size() < SlotLimit) slot += static_cast<char>(byte);
    }
}

}  // namespace dak
