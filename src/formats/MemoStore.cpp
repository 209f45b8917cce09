// Memo records read once into memory; a record is a length byte and that many bytes of its
// 255. The file is read a piece at a time and only the texts are kept: a memo file is
// mostly the unused ends of its records.
#include "formats/MemoStore.h"

#include <algorithm>

#include "formats/QsoRecord.h"
#include "platform/Files.h"

namespace dak {

namespace {

// Adds the records in bytes, which start at a record's start; the last may be cut short.
// A record cut short at the end still counts when its length byte is there: its text is
// kept as far as it goes rather than lost.
void AddRecords(MemoStore& store, std::string_view bytes) {
    for (size_t at = 0; at < bytes.size() && store.Count < MaxMemoRecords; at += MemoRecordSize) {
        size_t length = static_cast<uint8_t>(bytes[at]);
        size_t available = bytes.size() - at - 1;
        store.Texts.append(bytes.substr(at + 1, std::min(length, available)));
        store.Starts.push_back(static_cast<uint32_t>(store.Texts.size()));
        ++store.Count;
    }
}

MemoStore EmptyStore() {
    MemoStore store;
    store.Starts.push_back(0);
    return store;
}

}  // namespace

std::string_view MemoStore::Text(int memoNo) const {
    if (memoNo <= 0 || memoNo > Count) return {};
    size_t k = static_cast<size_t>(memoNo);
    return std::string_view(Texts).substr(Starts[k - 1], Starts[k] - Starts[k - 1]);
}

MemoStore MemoStoreFromBytes(std::string_view bytes) {
    MemoStore store = EmptyStore();
    AddRecords(store, bytes);
    return store;
}

MemoStore LoadMemoStore(const std::string& path, bool& opened) {
    MemoStore store = EmptyStore();
    File file;
    OpenResult result = file.OpenRead(path);
    // A memo file that is there but cannot be read would lose every memo unnoticed.
    if (result == OpenResult::Failed) FatalIoError("open", path, file.LastError());
    opened = result == OpenResult::Ok;
    if (!opened) return store;
    std::string piece(256 * MemoRecordSize, '\0');
    for (;;) {
        size_t got = file.Read(piece.data(), piece.size());
        AddRecords(store, std::string_view(piece.data(), got));
        if (got < piece.size() || store.Count == MaxMemoRecords) break;
    }
    file.Close();
    return store;
}

}  // namespace dak
