#include "packet/LineCapture.h"

#include <algorithm>

namespace dak {

namespace {
constexpr std::string_view SpotMark = "DX de";
constexpr std::string_view AnnouncementMark = "To ALL";
constexpr std::string_view LinkMark = "\\\\\\";

// The 6 characters from the 1-based position length - back (a start below 1 counts as 1):
// the part of a line that tells one spot or announcement from its repeat.
std::string_view RepeatKey(const std::string& line, size_t back) {
    size_t start = line.size() > back ? line.size() - back - 1 : 0;
    return std::string_view(line).substr(std::min(start, line.size()), 6);
}

// A line kept unless it repeats the line kept before it.
void KeepUnlessRepeat(LineList& list, size_t back) {
    const std::string& line = list.CurrentSlot();
    const std::string& previous = list.Slots[static_cast<size_t>(list.Previous())];
    if (RepeatKey(line, back) != RepeatKey(previous, back)) list.Advance();
}

void LineEnd(LineCaptureState& s) {
    if (s.Spots.CurrentSlot().find(SpotMark) != std::string::npos) KeepUnlessRepeat(s.Spots, 8);
    std::string& announcement = s.Announcements.CurrentSlot();
    if (size_t at = announcement.find(AnnouncementMark); at != std::string::npos) {
        announcement.erase(0, at);
        KeepUnlessRepeat(s.Announcements, 6);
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
