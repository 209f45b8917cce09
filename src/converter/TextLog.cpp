// One text log line per QSO record, column for column. A value the tables do not cover
// (a link QSO may carry any byte) prints as "?" padded to its column, so every line keeps
// its columns whatever the record holds.
#include "converter/TextLog.h"

#include <array>

namespace dak {
namespace {

constexpr std::array<std::string_view, BandCount> BandTexts = {"160", "80 ", "40 ",
                                                               "20 ", "15 ", "10 "};
constexpr std::array<std::string_view, PowerCount> PowerTexts = {
    "1  ", "2  ", "5  ", "10 ", "20 ", "25 ", "50 ", "100", "200", "500", "KW "};

void Unknown(std::string& out, size_t width) {
    out += '?';
    out.append(width - 1, ' ');
}

// Field bytes as stored, except control bytes, which would break the line itself. No
// Shift-JIS byte lies in that range, so Japanese text passes untouched.
void AppendBytes(std::string& out, std::string_view bytes) {
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        out += (b < 0x20 || b == 0x7F) ? '?' : c;
    }
}

void AppendRightAligned2(std::string& out, unsigned value) {
    if (value > 99) return Unknown(out, 2);
    out += value >= 10 ? static_cast<char>('0' + value / 10) : ' ';
    out += static_cast<char>('0' + value % 10);
}

void AppendTime(std::string& out, int time) {
    if (time < 0 || time > 9999) return Unknown(out, 4);
    out += static_cast<char>('0' + time / 1000);
    out += static_cast<char>('0' + time / 100 % 10);
    out += static_cast<char>('0' + time / 10 % 10);
    out += static_cast<char>('0' + time % 10);
}

void AppendReceived(std::string& out, uint8_t rcvdS, bool phone) {
    if (rcvdS > 8) return Unknown(out, 3);
    char digit = static_cast<char>('1' + rcvdS);
    if (phone) {
        out += " 5";
        out += digit;
    } else {
        out += '5';
        out += digit;
        out += '9';
    }
}

}  // namespace

void AppendTextLine(std::string& out, const QsoRecord& r, const MemoStore& memos) {
    bool phone = IsPhone(r.Mode);
    AppendRightAligned2(out, r.Month);
    out += ' ';
    AppendRightAligned2(out, r.Day);
    out += "  ";
    AppendTime(out, r.TimeHhmm);
    out += "  ";
    if (r.Band < BandCount)
        out += BandTexts[r.Band];
    else
        Unknown(out, 3);
    out += "  ";
    AppendBytes(out, r.CallText());
    out += "      ";
    out += phone ? " 59" : "599";
    out += "  ";
    if (r.Power < PowerCount)
        out += PowerTexts[r.Power];
    else
        Unknown(out, 3);
    out += "    ";
    AppendReceived(out, r.RcvdS, phone);
    out += "  ";
    std::string_view exchange = r.ExchangeText().substr(0, 3);
    AppendBytes(out, exchange);
    out += "     ";
    if (r.NewMult != 0)
        AppendBytes(out, exchange);
    else
        out += "   ";
    out += "     ";
    if (r.Points <= 3)
        out += static_cast<char>('0' + r.Points);
    else
        out += '?';
    if (r.Cq != 0) out += " #CQ";
    if (r.MemoNo > 0 && r.MemoNo <= memos.Count) {
        out += ' ';
        AppendBytes(out, memos.Text(r.MemoNo));
    }
    out += TextLineEnd;
}

size_t AppendTextLines(std::string& out, std::string_view bin, const MemoStore& memos) {
    size_t count = bin.size() / QsoRecord::Size;
    const auto* bytes = reinterpret_cast<const uint8_t*>(bin.data());
    for (size_t i = 0; i < count; ++i)
        AppendTextLine(out, QsoRecord::Decode(bytes + i * QsoRecord::Size), memos);
    return count;
}

}  // namespace dak
