// Memo records read once into memory; a record is a length byte and that many bytes.
#include "formats/MemoStore.h"

#include <algorithm>

#include "formats/QsoRecord.h"
#include "platform/Files.h"

namespace dak {

std::string_view MemoStore::Text(int memoNo) const {
    if (memoNo <= 0 || memoNo > Count) return {};
    size_t start = static_cast<size_t>(memoNo - 1) * MemoRecordSize;
    if (start >= Bytes.size()) return {};
    size_t length = static_cast<uint8_t>(Bytes[start]);
    size_t available = Bytes.size() - start - 1;
    return std::string_view(Bytes).substr(start + 1, std::min(length, available));
}

static int RecordsIn(size_t size) {
    // A record cut short at the end still counts when its length byte is there: its text
    // is kept as far as it goes rather than lost.
    size_t records = (size + MemoRecordSize - 1) / MemoRecordSize;
    return static_cast<int>(std::min<size_t>(records, MaxMemoRecords));
}

MemoStore MemoStoreFromBytes(std::string_view bytes) {
    MemoStore store;
    size_t keep = std::min(bytes.size(), static_cast<size_t>(MaxMemoRecords) * MemoRecordSize);
    store.Bytes.assign(bytes.data(), keep);
    store.Count = RecordsIn(keep);
    return store;
}

MemoStore LoadMemoStore(const std::string& path, bool& opened) {
    MemoStore store;
    File file;
    OpenResult result = file.OpenRead(path);
    // A memo file that is there but cannot be read would lose every memo unnoticed.
    if (result == OpenResult::Failed) FatalIoError("open", path, file.LastError());
    opened = result == OpenResult::Ok;
    if (!opened) return store;
    uint64_t size = std::min<uint64_t>(file.Size(), uint64_t{MaxMemoRecords} * MemoRecordSize);
    store.Bytes.resize(static_cast<size_t>(size));
    size_t got = file.Read(store.Bytes.data(), store.Bytes.size());
    store.Bytes.resize(got);
    store.Count = RecordsIn(got);
    file.Close();
    return store;
}

}  // namespace dak
