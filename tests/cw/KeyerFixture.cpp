// The keyer fixture and the test's Morse decoder.
#include "KeyerFixture.h"

#include <map>

#include "cw/Config.h"
#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "cw/MorseTable.h"
#include "formats/Settings.h"
#include "platform/Devices.h"

namespace dak::test {

namespace {

// Steps the keyer tick by tick on recording key lines and turns the recorded register writes back
// into text. The lines are given the keyer's tick count as their clock. Timeline reduces the
// writes to marks and spaces, and Decoded sorts those by length and looks up the marks in Inverse.
// Both see only what was recorded since the lines were last attached or their writes cleared.
const std::map<std::string, char>& Inverse() {
    static const std::map<std::string, char> table = {
        {".-", 'A'},    {"-...", 'B'},  {"-.-.", 'C'},   {"-..", 'D'},   {".", 'E'},
        {"..-.", 'F'},  {"--.", 'G'},   {"....", 'H'},   {"..", 'I'},    {".---", 'J'},
        {"-.-", 'K'},   {".-..", 'L'},  {"--", 'M'},     {"-.", 'N'},    {"---", 'O'},
        {".--.", 'P'},  {"--.-", 'Q'},  {".-.", 'R'},    {"...", 'S'},   {"-", 'T'},
        {"..-", 'U'},   {"...-", 'V'},  {".--", 'W'},    {"-..-", 'X'},  {"-.--", 'Y'},
        {"--..", 'Z'},  {"-----", '0'}, {".----", '1'},  {"..---", '2'}, {"...--", '3'},
        {"....-", '4'}, {".....", '5'}, {"-....", '6'},  {"--...", '7'}, {"---..", '8'},
        {"----.", '9'}, {"-..-.", '/'}, {"..--..", '?'}, {"-...-", '='}, {".-.-.", '+'},
    };
    return table;
}

}  // namespace

KeyerFixture::KeyerFixture() {
    ResetSettings();
    ResetKeyer();
    ResetCwMessages();
    BuildBuiltInMorse();
    InstallKeyer();
    SetSpeed(35);  // what ReadConfig sets without a WPM line
    AttachLines();
}

KeyerFixture::~KeyerFixture() {
    RemoveKeyer();
    Registry().KeyLines = nullptr;
}

void KeyerFixture::Configure(const std::string& config) {
    WriteFile("dak.cfg", config);
    ReadConfig();
    AttachLines();
}

void KeyerFixture::AttachLines() {
    auto lines = std::make_unique<FakeKeyLines>([] { return KeyerTickCount(); });
    // The raw pointer is taken before ownership moves away, so the tests can go on reading the
    // lines.
    Lines = lines.get();
    UseKeyLines(std::move(lines));
    // Writes made while the lines were being put in place would otherwise count as keying.
    Lines->Writes.clear();
}

uint64_t KeyerFixture::RunUntilIdle(uint64_t maxTicks) {
    uint64_t n = 0;
    // Idle means only that sending has ended. A PTT hold may still be counting, so tests of the
    // drop tick on afterwards.
    while (n < maxTicks && SendActive()) {
        KeyerTick();
        ++n;
    }
    return n;
}

void KeyerFixture::Tick(uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) KeyerTick();
}

std::vector<KeyStretch> KeyerFixture::Timeline() const {
    std::vector<KeyStretch> out;
    bool down = false;
    uint64_t since = 0;
    bool started = false;
    for (const auto& w : Lines->Writes) {
        if (w.Which != FakeKeyLines::Register::Keying) continue;
        bool now = w.Value & 0x01;
        // A write that leaves bit 0 alone, such as PTT on a serial port, must not split a stretch.
        if (now == down) continue;
        // A stretch is stored when the next change closes it, which leaves out the time before the
        // first key-down and after the last key-up.
        if (started) out.push_back({down, since, w.Tick - since});
        started = true;
        down = now;
        since = w.Tick;
    }
    return out;
}

std::vector<LineEdge> KeyerFixture::KeyingEdges(uint8_t bit) const {
    std::vector<LineEdge> out;
    bool on = false;
    for (const auto& w : Lines->KeyingWrites()) {
        bool now = (w.Value & bit) != 0;
        if (now != on) out.push_back({w.Tick, now});
        on = now;
    }
    return out;
}

std::string KeyerFixture::Decoded(double unit, double unitsBetween) const {
    return DecodedFrom(0, unit, unitsBetween);
}

std::string KeyerFixture::DecodedFrom(uint64_t tick, double unit, double unitsBetween) const {
    std::string text, marks;
    auto flush = [&] {
        if (marks.empty()) return;
        auto it = Inverse().find(marks);
        text += it == Inverse().end() ? '*' : it->second;
        marks.clear();
    };
    auto timeline = Timeline();
    while (!timeline.empty() && !(timeline.front().Down && timeline.front().Start >= tick))
        timeline.erase(timeline.begin());
    for (const auto& s : timeline) {
        double units = s.Length / unit;
        if (s.Down) {
            marks += units < 2 ? '.' : '-';
        } else if (units >= unitsBetween) {
            flush();
            text += '|';
        } else if (units >= 5) {
            flush();
            text += ' ';
        } else if (units >= 2) {
            flush();
        }
    }
    flush();
    return text;
}

QsoRecord KeyerFixture::Record(const std::string& call, uint8_t mode) const {
    QsoRecord r;
    r.SetCall(call);
    r.SetExchange("");
    r.Mode = mode;
    r.Power = 7;
    return r;
}

}  // namespace dak::test
