// The identity side file NAME.qid (formats/IdentityFile): each QSO's station-wide identity and
// the version of its last change, kept beside the log by the steps every side file takes, and
// written ahead of its record, so a crash between the two never leaves a QSO from another
// position in the log without the identity that makes it the same QSO there. In memory each
// QSO holds it small (QsoNodeIdentity), its positions as places in the table of the positions
// this log has met.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/log/SideFiles.h"
#include "formats/IdentityFile.h"

namespace dak {

extern const SideFile IdentitySideFile;

struct LogIdentitiesState {
    std::vector<uint64_t> Positions{0};  // by place; place 0 is no position
    std::unordered_map<uint64_t, uint16_t> Places;
    // What the load found: whether the side file was there and every entry of it stood at its
    // own record, written for that record as it stands.
    bool Loaded = false;
    bool InStep = false;
};

LogIdentitiesState& LogIdentities();
void ResetLogIdentities();

// The position's place in the table, added when new; 0 for position 0, or when the table is
// full (a station never meets 65,535 positions).
uint16_t PositionPlace(uint64_t position);
uint64_t PositionAt(uint16_t place);

// The two forms of an identity: the node's and the side file's.
QsoNodeIdentity NodeIdentity(const IdentityEntry& entry);
IdentityEntry EntryIdentity(const QsoNodeIdentity& identity);
// How the load matched the QSO's entry, read back from what the node keeps.
IdentityMatch NodeMatch(const QsoNodeIdentity& identity);
// The place of the QSO with the identity in QsoList, searched from the end (where changes
// are most often made); NoQso when the log does not hold it.
size_t FindIdentity(const QsoIdentity& id);

std::string IdentityFileName();  // LogName's base + ".qid"

}  // namespace dak
