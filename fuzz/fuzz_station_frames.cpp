// Arbitrary frames from a position that passed the greeting (each frame two bytes of length,
// then its bytes): whatever they hold, the engine hands out to commit only changes that pass
// the check and win over what it holds, keeps its summary in step with what it holds, files
// every identity in its bucket once, and answers only with frames of the link's size that
// decode.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "core/station/StationEngine.h"

using dak::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    StationEngine e;
    // A check that refuses what the entry line never makes, as the real one does.
    StartEngine(e, [](const QsoRecord& r) {
        return r.Band >= BandCount ? QsoRefusal::Band
               : r.Call[0] == ' '  ? QsoRefusal::Call
                                   : QsoRefusal::None;
    });
    QsoRecord r{};
    r.Month = 2, r.Day = 17, r.TimeHhmm = 1200, r.Band = 3, r.Mode = 1;
    r.SetCall("W1AW");
    r.SetExchange("CT");
    std::vector<LoadedQso> log = {{{IdentityMatch::Fits, {{7, 1}, {100, 7}}}, {false, r, 0}}};
    StationFileContents file;
    file.Found = true;
    file.OwnId = 7;
    file.Reserved = 10;
    file.Deleted = {{{8, 2}, {200, 8}, 0}};
    LoadEngine(e, log, file, 9, 1000);
    auto answered = [](const EngineOutput& out) {
        for (const auto& f : out.Frames) {
            Check(f.Bytes.size() <= 8192);
            Check(DecodeStationFrame(f.Bytes).Kind != FrameKind::None);
        }
    };
    answered(PeerUp(e, 1, 0x55, 1000));
    uint64_t now = 1000;
    for (size_t at = 0; at + 2 <= size;) {
        size_t n = std::min<size_t>(data[at] | data[at + 1] << 8, size - at - 2);
        std::string_view frame(reinterpret_cast<const char*>(data + at + 2), n);
        at += 2 + n;
        auto before = e.Qsos;
        EngineOutput out = FrameIn(e, 1, frame, now += 100);
        answered(out);
        std::vector<AppliedChange> results;
        std::set<QsoIdentity> seen;
        for (const auto& c : out.Apply) {
            Check(c.Value.Deleted ||
                  (c.Value.Record.Band < BandCount && c.Value.Record.Call[0] != ' '));
            auto h = before.find(c.Id);
            Check(h == before.end() ||
                  Wins(c.Version, ValueHash(c.Value), h->second.Version, h->second.Hash));
            results.push_back({c, (n & 1) == 0});
        }
        answered(Applied(e, results));
        answered(Tick(e, now));
        Check(DigestOf(e.Qsos) == e.Digest);
        size_t filed = 0;
        for (size_t b = 0; b < SummaryBuckets; ++b) {
            for (const auto& id : e.Buckets[b]) Check(BucketOf(id) == b && e.Qsos.count(id));
            filed += e.Buckets[b].size();
        }
        Check(filed == e.Qsos.size());
        for (const auto& [id, h] : e.Qsos) Check(h.Hash == ValueHash(h.Value));
    }
    return 0;
}
