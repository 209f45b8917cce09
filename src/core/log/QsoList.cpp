#include "core/log/QsoList.h"

namespace dak {

namespace {
uint32_t HashOf(const QsoRecord& record) { return DupeHash(DupeKey::Of(record)); }
}  // namespace

void QsoList::Append(const QsoRecord& record, uint32_t hz, const QsoNodeIdentity& identity) {
    nodes_.push_back({record, hz, identity});
    index_.Add(HashOf(record), nodes_.size() - 1);
}

void QsoList::Insert(size_t position, const QsoRecord& record, uint32_t hz,
                     const QsoNodeIdentity& identity) {
    if (position > nodes_.size()) position = nodes_.size();
    nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(position), {record, hz, identity});
    index_.Shift(position, +1);
    index_.Add(HashOf(record), position);
}

void QsoList::Erase(size_t position) {
    if (position >= nodes_.size()) return;
    index_.Remove(HashOf(nodes_[position].Record), position);
    index_.Shift(position + 1, -1);
    nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(position));
}

void QsoList::Replace(size_t position, const QsoRecord& record, uint32_t hz) {
    if (position >= nodes_.size()) return;
    Replace(position, record, hz, nodes_[position].Identity);
}

void QsoList::SetIdentity(size_t position, const QsoNodeIdentity& identity) {
    if (position < nodes_.size()) nodes_[position].Identity = identity;
}

void QsoList::Replace(size_t position, const QsoRecord& record, uint32_t hz,
                      const QsoNodeIdentity& identity) {
    if (position >= nodes_.size()) return;
    QsoNode& node = nodes_[position];
    uint32_t before = HashOf(node.Record), after = HashOf(record);
    // The same hash may still be another key (a collision), and then the entry is right
    // as it stands: only the hash is stored.
    if (before != after) {
        index_.Remove(before, position);
        index_.Add(after, position);
    }
    node = {record, hz, identity};
}

void QsoList::Clear() {
    std::deque<QsoNode>().swap(nodes_);  // the blocks given back, not only the QSOs
    index_.Clear();
}

void QsoList::Reserve(size_t count) { index_.Reserve(count); }

size_t QsoList::FirstWith(const DupeKey& key, size_t skip) const {
    size_t first = NoQso;
    index_.ForEach(DupeHash(key), [&](size_t p) {
        if (p < first && p != skip && DupeKey::Of(nodes_[p].Record) == key) first = p;
    });
    return first;
}

size_t QsoList::FirstOfStation(std::string_view baseCall) const {
    uint32_t hashes[StationHashCount];
    StationHashes(baseCall, hashes);
    size_t first = NoQso;
    for (uint32_t h : hashes) {
        index_.ForEach(h, [&](size_t p) {
            if (p < first && DupeKey::Of(nodes_[p].Record).BaseCall == baseCall) first = p;
        });
    }
    return first;
}

bool QsoList::WorkedElsewhereBefore(const DupeKey& key, size_t before) const {
    uint32_t hashes[StationHashCount];
    StationHashes(key.BaseCall, hashes);
    bool found = false;
    for (uint32_t h : hashes) {
        index_.ForEach(h, [&](size_t p) {
            if (found || p >= before) return;
            DupeKey other = DupeKey::Of(nodes_[p].Record);
            found = other.BaseCall == key.BaseCall && !(other == key);
        });
    }
    return found;
}

}  // namespace dak
