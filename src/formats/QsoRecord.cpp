#include "formats/QsoRecord.h"

#include <algorithm>
#include <cstring>

namespace dak {

QsoRecord::Bytes QsoRecord::Encode() const {
    Bytes b{};
    b[0] = Month;
    b[1] = Day;
    auto time = static_cast<uint16_t>(TimeHhmm);
    b[2] = static_cast<uint8_t>(time & 0xFF);
    b[3] = static_cast<uint8_t>(time >> 8);
    std::memcpy(&b[4], Call.data(), 10);
    b[14] = RcvdS;
    std::memcpy(&b[15], Exchange.data(), 4);
    b[19] = Band;
    b[20] = Mode;
    b[21] = Power;
    b[22] = Points;
    b[23] = NewMult;
    auto memo = static_cast<uint16_t>(MemoNo);
    b[24] = static_cast<uint8_t>(memo & 0xFF);
    b[25] = static_cast<uint8_t>(memo >> 8);
    b[26] = Cq;
    return b;
}

QsoRecord QsoRecord::Decode(const uint8_t* b) {
    QsoRecord r;
    r.Month = b[0];
    r.Day = b[1];
    r.TimeHhmm = static_cast<int16_t>(static_cast<uint16_t>(b[2] | b[3] << 8));
    std::memcpy(r.Call.data(), &b[4], 10);
    r.RcvdS = b[14];
    std::memcpy(r.Exchange.data(), &b[15], 4);
    r.Band = b[19];
    r.Mode = b[20];
    r.Power = b[21];
    r.Points = b[22];
    r.NewMult = b[23];
    r.MemoNo = static_cast<int16_t>(static_cast<uint16_t>(b[24] | b[25] << 8));
    r.Cq = b[26];
    return r;
}

template <size_t N>
static void SetPadded(std::array<char, N>& field, std::string_view text) {
    field.fill(' ');
    std::copy_n(text.begin(), std::min(text.size(), N), field.begin());
}

void QsoRecord::SetCall(std::string_view text) { SetPadded(Call, text); }
void QsoRecord::SetExchange(std::string_view text) { SetPadded(Exchange, text); }

void QsoRecord::Clear() {
    Call.fill(' ');
    Exchange.fill(' ');
    MemoNo = 0;
}

MemoRecord EncodeMemo(std::string_view text) {
    MemoRecord m{};
    size_t n = std::min<size_t>(text.size(), 255);
    m[0] = static_cast<uint8_t>(n);
    std::memcpy(&m[1], text.data(), n);
    return m;
}

std::string DecodeMemo(const uint8_t* record) {
    return std::string(reinterpret_cast<const char*>(record + 1), record[0]);
}

}  // namespace dak
