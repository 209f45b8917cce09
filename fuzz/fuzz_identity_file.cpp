// The identity side file NAME.qid as arbitrary bytes beside an arbitrary log (the first two
// bytes say how much of the rest is the log): every record gets at most one identity, no
// identity goes to two records, an identity that fits comes from a whole entry written for
// that record's shared bytes (or, at its own place, for them as they stood before the
// entry's change), and a stale one from the whole entry at the record's own place.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "formats/IdentityFile.h"

using dak::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    if (size < 2) return 0;
    size_t logSize = (data[0] | data[1] << 8) % (size - 1);
    std::string log(reinterpret_cast<const char*>(data + 2), logSize);
    std::string side(reinterpret_cast<const char*>(data + 2 + logSize), size - 2 - logSize);
    std::vector<QsoRecord> records;
    for (size_t at = 0; at + QsoRecord::Size <= log.size(); at += QsoRecord::Size)
        records.push_back(QsoRecord::Decode(reinterpret_cast<const uint8_t*>(log.data() + at)));
    std::vector<MatchedIdentity> got = MatchIdentities(records, side);
    Check(got.size() == records.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(side.data());
    const size_t entries = side.size() / IdentityEntrySize;
    std::set<QsoIdentity> seen;
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i].How == IdentityMatch::None) continue;
        Check(seen.insert(got[i].Entry.Id).second);
        Check(got[i].Entry.Id.Position != 0 && got[i].Entry.Id.Number != 0);
        if (got[i].How == IdentityMatch::Stale) {
            Check(i < entries && IdentityIntact(bytes + i * IdentityEntrySize));
            Check(DecodeIdentity(bytes + i * IdentityEntrySize).Id == got[i].Entry.Id);
            Check(got[i].Entry.Version == ChangeVersion{});
            continue;
        }
        // Its own entry, for the record as it stands or as it stood before the entry's change.
        bool found = false;
        if (i < entries) {
            const uint8_t* own = bytes + i * IdentityEntrySize;
            found = IdentityFitsBefore(records[i], own) &&
                    DecodeIdentity(own).Id == got[i].Entry.Id &&
                    VersionBefore(own) == got[i].Entry.Version;
        }
        for (size_t e = 0; e < entries && !found; ++e) {
            const uint8_t* at = bytes + e * IdentityEntrySize;
            found = IdentityFits(records[i], at) && DecodeIdentity(at) == got[i].Entry;
        }
        Check(found);
    }
    // The entries the logger would write for what was found fit their records again.
    std::string again;
    uint32_t fresh = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        IdentityEntry e = got[i].Entry;
        if (got[i].How == IdentityMatch::None) {
            do {
                e.Id = {~uint64_t{0}, ++fresh};
            } while (seen.count(e.Id));
        }
        IdentityBytes b = EncodeIdentity(records[i], e);
        again.append(b.begin(), b.end());
    }
    std::vector<MatchedIdentity> back = MatchIdentities(records, again);
    for (size_t i = 0; i < back.size(); ++i) Check(back[i].How == IdentityMatch::Fits);
    return 0;
}
