// One text log line per QSO record, column for column. A value the tables do not cover
// (a link QSO may carry any byte) prints as "?" padded to its column, so every line keeps
// its columns whatever the record holds.
#include "formats/TextLog.h"

#include <array>
#include <cstring>

#include "platform/Text.h"

namespace dak {
namespace {

// Columns 1..68 are fixed; the blanks between the fields come from this template.
constexpr size_t FixedColumns = 68;
constexpr char Blanks[FixedColumns + 1] =
    "                                                                    ";

constexpr std::array<std::string_view, BandCount> BandTexts = {"160", "80 ", "40 ",
                                                               "20 ", "15 ", "10 "};
constexpr std::array<std::string_view, PowerCount> PowerTexts = {
    "1  ", "2  ", "5  ", "10 ", "20 ", "25 ", "50 ", "100", "200", "500", "KW "};

// Places text at 1-based column col; the template's blanks pad it.
void Put(char* line, int col, std::string_view text) {
    std::memcpy(line + col - 1, text.data(), text.size());
}

// Field bytes as stored, except control bytes, which would break the line itself. No
// Shift-JIS byte lies in that range, so Japanese text passes untouched. In a UTF-8 text
// log a fixed-column field keeps one byte a column, so a byte beyond ASCII is "?" there.
void PutBytes(char* at, std::string_view bytes, TextEncoding encoding = TextEncoding::Log) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        bool beyondAscii = encoding == TextEncoding::Utf8 && b >= 0x80;
        at[i] = (b < 0x20 || b == 0x7F || beyondAscii) ? '?' : bytes[i];
    }
}

void PutRightAligned2(char* line, int col, unsigned value) {
    if (value > 99) return Put(line, col, "?");
    if (value >= 10) line[col - 1] = static_cast<char>('0' + value / 10);
    line[col] = static_cast<char>('0' + value % 10);
}

void PutTime(char* line, int col, int time) {
    if (time < 0 || time > 9999) return Put(line, col, "?");
    char* p = line + col - 1;
    p[0] = static_cast<char>('0' + time / 1000);
    p[1] = static_cast<char>('0' + time / 100 % 10);
    p[2] = static_cast<char>('0' + time / 10 % 10);
    p[3] = static_cast<char>('0' + time % 10);
}

void PutReceived(char* line, int col, uint8_t rcvdS, bool phone) {
    if (rcvdS > 8) return Put(line, col, "?");
    char digit = static_cast<char>('1' + rcvdS);
    char* p = line + col - 1;
    if (phone) {
        p[1] = '5';
        p[2] = digit;
    } else {
        p[0] = '5';
        p[1] = digit;
        p[2] = '9';
    }
}

}  // namespace

void AppendTextLine(std::string& out, const QsoRecord& r, const MemoStore& memos,
                    TextEncoding encoding) {
    bool phone = IsPhone(r.Mode);
    size_t start = out.size();
    out.append(Blanks, FixedColumns);
    char* line = out.data() + start;
    PutRightAligned2(line, 1, r.Month);
    PutRightAligned2(line, 4, r.Day);
    PutTime(line, 8, r.TimeHhmm);
    Put(line, 14, r.Band < BandCount ? BandTexts[r.Band] : "?");
    PutBytes(line + 18, r.CallText(), encoding);
    Put(line, 35, phone ? " 59" : "599");
    Put(line, 40, r.Power < PowerCount ? PowerTexts[r.Power] : "?");
    PutReceived(line, 47, r.RcvdS, phone);
    std::string_view exchange = r.ExchangeText().substr(0, 3);
    PutBytes(line + 51, exchange, encoding);
    if (r.NewMult != 0) PutBytes(line + 59, exchange, encoding);
    line[67] = r.Points <= 3 ? static_cast<char>('0' + r.Points) : '?';
    if (r.Cq != 0) out += " #CQ";
    if (r.MemoNo > 0 && r.MemoNo <= memos.Count) {
        std::string converted;
        std::string_view memo = memos.Text(r.MemoNo);
        if (encoding == TextEncoding::Utf8) memo = converted = Cp932ToUtf8(memo);
        size_t at = out.size() + 1;
        out += ' ';
        out += memo;
        PutBytes(out.data() + at, memo);
    }
    out += TextLineEnd;
}

size_t AppendTextLines(std::string& out, std::string_view bin, const MemoStore& memos,
                       TextEncoding encoding) {
    size_t count = bin.size() / QsoRecord::Size;
    const auto* bytes = reinterpret_cast<const uint8_t*>(bin.data());
    for (size_t i = 0; i < count; ++i)
        AppendTextLine(out, QsoRecord::Decode(bytes + i * QsoRecord::Size), memos, encoding);
    return count;
}

}  // namespace dak
