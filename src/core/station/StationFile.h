// The station file beside the log (NAME.lnk): this position's identity and the QSOs deleted
// from the station's log, which the log and its identity side file can no longer show.
// Everything else a position owes the others follows from its log and the identity side
// file, so the station file holds nothing else.
//
// Text lines, each ending in its own check (CRC-32 of the line before the check, 8 hex
// digits), so a line that a disk or a hand damaged is known:
//   "DAKSTATION 1 <identity: 16 hex> <reserved> <check>"   the numbers below <reserved> may
//               have been given to QSOs here, so a position whose log is lost and given
//               back by the others never gives a number twice
//   "D <position: 16 hex> <number> <time ms> <version position: 16 hex> <shared check: 8 hex>
//    <check>"   a deleted QSO, the version of its delete, and the shared check of the
//               record it removed (so a record that a crash left behind is known as it)
// The file is only ever written whole (beside it, synced, renamed into place), so it names a
// complete file at every moment; a delete is written there before the log loses the record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/IdentityFile.h"
#include "platform/Files.h"

namespace dak {

struct Tombstone {
    QsoIdentity Id;
    ChangeVersion Version;     // the delete's
    uint32_t SharedCheck = 0;  // SharedRecordCheck of the record it removed
    bool operator==(const Tombstone&) const = default;
};

struct StationFileContents {
    bool Found = false;              // a file was there
    bool Damaged = false;            // a line of it failed its check, or it is no station file
    uint64_t OwnId = 0;              // 0: none could be read
    uint32_t Reserved = 0;           // every number below it may have been given here
    std::vector<Tombstone> Deleted;  // every delete whose line checked
};

StationFileContents ReadStationFile(const std::string& path);
// The whole file written anew: false with the failure (nothing has changed then).
bool SaveStationFile(const std::string& path, uint64_t ownId, uint32_t reserved,
                     const std::vector<Tombstone>& deleted, IoFailure& failure);

// A position's identity as the link writes it: 16 lower-case hex digits.
std::string PositionText(uint64_t id);
bool ParsePosition(std::string_view text, uint64_t& id);

}  // namespace dak
