// QsoList: the whole log in memory, in log order, with the dupe index kept in step with it.
// 48 bytes a QSO in blocks, and 8 bytes an entry in the index, so a log of a million QSOs
// stays small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "core/log/DupeIndex.h"
#include "formats/QsoRecord.h"

namespace dak {

// No QSO: a position that names none (before the first change, the list's head).
constexpr size_t NoQso = SIZE_MAX;

// The QSO's station-wide identity and the version of its last change (the identity side file
// NAME.qid keeps them whole), held small: each position as its place in the table of the
// positions this log has met (LogIdentities.h), so a million QSOs cost 16 bytes each.
struct QsoNodeIdentity {
    uint32_t Number = 0;     // its number at the position it was logged at
    uint16_t Origin = 0;     // that position's place in the table; 0: the QSO has no identity
    uint16_t VersionAt = 0;  // the place of the position that made the version
    uint64_t VersionMs = 0;  // the version's UTC milliseconds; 0 with VersionAt 0: not known
    bool operator==(const QsoNodeIdentity&) const = default;
};

struct QsoNode {
    QsoRecord Record;
    uint32_t FrequencyHz = 0;  // as the radio read it when the QSO was logged; 0 none
    QsoNodeIdentity Identity;  // none without a station link
};
static_assert(sizeof(QsoNode) <= 48, "a QSO in memory stays within its budget");

class QsoList {
  public:
    size_t Count() const { return nodes_.size(); }
    bool Empty() const { return nodes_.empty(); }
    const QsoNode& operator[](size_t position) const { return nodes_[position]; }

    // The QSOs in log order: `for (const QsoNode& q : LogFiles().Qsos)`. The readers may set
    // a QSO's score marks and memo number as they walk; its Call, Band and Mode, which the
    // index is keyed by, change only through Replace.
    auto begin() { return nodes_.begin(); }
    auto end() { return nodes_.end(); }
    auto begin() const { return nodes_.begin(); }
    auto end() const { return nodes_.end(); }

    // The changes, each keeping the index in step. Only the log's own module makes them:
    // the load at start and the commit path.
    void Append(const QsoRecord& record, uint32_t hz, const QsoNodeIdentity& identity = {});
    void Insert(size_t position, const QsoRecord& record, uint32_t hz,
                const QsoNodeIdentity& identity = {});
    void Erase(size_t position);
    // The record and frequency; the identity stays unless one is given.
    void Replace(size_t position, const QsoRecord& record, uint32_t hz);
    void Replace(size_t position, const QsoRecord& record, uint32_t hz,
                 const QsoNodeIdentity& identity);
    // The identity alone (the load, the station link at start).
    void SetIdentity(size_t position, const QsoNodeIdentity& identity);
    void Clear();
    void Reserve(size_t count);

    // The earliest QSO with the key, other than the one at `skip`; NoQso when none.
    size_t FirstWith(const DupeKey& key, size_t skip = NoQso) const;
    // The earliest QSO of the station on any band in either contest; NoQso when none.
    size_t FirstOfStation(std::string_view baseCall) const;
    // Whether the station has a QSO under another key than `key` before position `before`.
    bool WorkedElsewhereBefore(const DupeKey& key, size_t before) const;

  private:
    std::deque<QsoNode> nodes_;
    DupeIndex index_;
};

}  // namespace dak
