// ADIF fields: <NAME:length>data in the tagged form, the length counted in bytes of the
// data as written; <NAME>data</NAME> with XML's escapes in the XML form. Both forms are
// written from one list of the record's fields.
#include "quentar/Adif.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "formats/FrequencyFile.h"
#include "formats/Subdivisions.h"
#include "formats/TextLog.h"
#include "platform/Text.h"
#include "quentar/ContestQso.h"
#include "quentar/FieldText.h"
#include "quentar/Version.h"

namespace dak {
namespace {

constexpr size_t MaxMemoLength = 255;

struct AdifField {
    std::string_view Name;
    std::string_view Data;
};

// The fields of one record; their data lies in these buffers and the record's scratch texts.
struct AdifFields {
    std::array<AdifField, 20> Fields;
    size_t Count = 0;
    char Date[8], Time[4], Watts[8], Sent[3], Received[3], Call[10], Exchange[4];
    char Comment[MaxMemoLength];

    void Add(std::string_view name, std::string_view data) { Fields[Count++] = {name, data}; }
};

// value in exactly width decimal digits (the caller keeps it in range).
std::string_view Digits(char* buffer, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10)
        buffer[i] = static_cast<char>('0' + value % 10);
    return {buffer, static_cast<size_t>(width)};
}

char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The record's field up to its first blank in capitals, "?" for a byte the field cannot
// hold, as ContestCall and ContestExchange give it.
std::string_view TokenInto(char* buffer, std::string_view field, bool slash) {
    size_t n = 0;
    for (char c : field) {
        if (c == ' ') break;
        buffer[n++] = IsAlnum(c) || (slash && c == '/') ? Capital(c) : '?';
    }
    return {buffer, n};
}

bool IsControl(unsigned char b);
// AsciiComment into buffer, which holds memo.size() bytes: every character becomes one byte,
// itself or a "?".
std::string_view CommentInto(char* buffer, std::string_view memo);

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void Collect(AdifFields& f, AdifScratch& s, const QsoRecord& r, const QsoFacts& facts, int year,
             const MemoStore& memos, std::string_view stationCall, bool intl, uint32_t hz) {
    static constexpr std::array<std::string_view, BandCount> Bands = {"160m", "80m", "40m",
                                                                      "20m",  "15m", "10m"};
    static constexpr std::array<std::string_view, BandCount> Freqs = {"1.800",  "3.500",  "7.000",
                                                                      "14.000", "21.000", "28.000"};
    bool phone = IsPhone(r.Mode);
    bool known = r.Band < BandCount;
    Digits(f.Date, year % 10000, 4);
    Digits(f.Date + 4, r.Month % 100, 2);
    Digits(f.Date + 6, r.Day % 100, 2);
    f.Add("CALL", TokenInto(f.Call, r.CallText(), true));
    f.Add("QSO_DATE", std::string_view(f.Date, 8));
    f.Add("TIME_ON", Digits(f.Time, r.TimeHhmm < 0 ? 0 : r.TimeHhmm % 10000, 4));
    f.Add("BAND", known ? Bands[r.Band] : "");
    if (known && hz != 0 && BandOfFrequency(hz) == r.Band) {
        s.Freq = FrequencyMhz(hz);
        f.Add("FREQ", s.Freq);
    } else {
        f.Add("FREQ", known ? Freqs[r.Band] : "");
    }
    f.Add("MODE", phone ? "SSB" : "CW");
    f.Sent[0] = '5', f.Sent[1] = '9', f.Sent[2] = '9';
    f.Add("RST_SENT", std::string_view(f.Sent, phone ? 2 : 3));
    f.Received[0] = '5';
    f.Received[1] = r.RcvdS <= 8 ? static_cast<char>('1' + r.RcvdS) : '?';
    f.Received[2] = '9';
    f.Add("RST_RCVD", std::string_view(f.Received, phone ? 2 : 3));
    std::string_view power = PowerSent(r.Power);
    if (!power.empty()) f.Add("STX_STRING", power);
    std::string_view exchange =
        facts.State != 0 ? StateCode(facts.State) : TokenInto(f.Exchange, r.ExchangeText(), false);
    if (!exchange.empty()) f.Add("SRX_STRING", exchange);
    if (facts.State != 0) f.Add("STATE", StateCode(facts.State));
    if (int watts = PowerWatts(r.Power); watts > 0) {
        auto end = std::to_chars(f.Watts, f.Watts + sizeof f.Watts, watts).ptr;
        f.Add("TX_PWR", std::string_view(f.Watts, static_cast<size_t>(end - f.Watts)));
    }
    f.Add("CONTEST_ID", phone ? "ARRL-DX-SSB" : "ARRL-DX-CW");
    if (!stationCall.empty()) f.Add("STATION_CALLSIGN", stationCall);
    if (r.MemoNo > 0 && r.MemoNo <= memos.Count) {
        std::string_view memo = memos.Text(r.MemoNo);
        std::string_view comment = CommentInto(f.Comment, memo.substr(0, MaxMemoLength));
        if (!comment.empty()) f.Add("COMMENT", comment);
        // A memo of ASCII alone says all it has in COMMENT.
        if (intl && !IsAscii(memo)) {
            s.CommentIntl = IntlComment(memo);
            f.Add("COMMENT_INTL", s.CommentIntl);
        }
    }
}

void AdiField(std::string& out, std::string_view name, std::string_view data) {
    // The tag is put together on the stack: one append for it, one for the data.
    char tag[64];
    size_t n = std::min(name.size(), sizeof tag - 24);
    tag[0] = '<';
    std::memcpy(tag + 1, name.data(), n);
    tag[n + 1] = ':';
    char* end = std::to_chars(tag + n + 2, tag + sizeof tag - 1, data.size()).ptr;
    *end++ = '>';
    out.append(tag, end);
    out += data;
    out += ' ';
}

void XmlText(std::string& out, std::string_view text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '&' && c != '<' && c != '>') continue;
        out.append(text.data() + start, i - start);
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;";
        start = i + 1;
    }
    out.append(text.data() + start, text.size() - start);
}

void AdxField(std::string& out, std::string_view name, std::string_view data) {
    out += '<';
    out += name;
    out += '>';
    XmlText(out, data);
    out += "</";
    out += name;
    out += '>';
}

// A byte that no memo typed in the logger holds and that would make the text unreadable.
bool IsControl(unsigned char b) { return b < 0x20 || b == 0x7F; }

// A record's fields and its end in one piece: its size worked out first, so the record
// costs one growth of the output at most and each piece one copy.
void AppendAdiFields(std::string& out, const AdifFields& f) {
    constexpr std::string_view End = "<EOR>\r\n";
    size_t total = End.size();
    for (size_t i = 0; i < f.Count; ++i) {
        size_t n = f.Fields[i].Data.size();
        total += f.Fields[i].Name.size() + n + (n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4) + 4;
    }
    size_t at = out.size();
    out.resize(at + total);
    char* p = out.data() + at;
    for (size_t i = 0; i < f.Count; ++i) {
        const AdifField& field = f.Fields[i];
        *p++ = '<';
        p = PutText(p, field.Name);
        *p++ = ':';
        p = PutNumber(p, field.Data.size());
        *p++ = '>';
        p = PutText(p, field.Data);
        *p++ = ' ';
    }
    p = PutText(p, End);
    out.resize(static_cast<size_t>(p - out.data()));
}

size_t XmlSize(std::string_view text) {
    size_t size = text.size();
    for (char c : text) size += c == '&' ? 4 : c == '<' || c == '>' ? 3 : 0;
    return size;
}

void AppendAdxFields(std::string& out, const AdifFields& f) {
    constexpr std::string_view Start = "<RECORD>", End = "</RECORD>\r\n";
    size_t total = Start.size() + End.size();
    for (size_t i = 0; i < f.Count; ++i)
        total += 2 * f.Fields[i].Name.size() + 5 + XmlSize(f.Fields[i].Data);
    size_t at = out.size();
    out.resize(at + total);
    char* p = PutText(out.data() + at, Start);
    for (size_t i = 0; i < f.Count; ++i) {
        const AdifField& field = f.Fields[i];
        *p++ = '<';
        p = PutText(p, field.Name);
        *p++ = '>';
        if (XmlSize(field.Data) == field.Data.size()) {
            p = PutText(p, field.Data);
        } else {
            for (char c : field.Data) {
                std::string_view escaped = c == '&'   ? "&amp;"
                                           : c == '<' ? "&lt;"
                                           : c == '>' ? "&gt;"
                                                      : std::string_view(&c, 1);
                p = PutText(p, escaped);
            }
        }
        *p++ = '<';
        *p++ = '/';
        p = PutText(p, field.Name);
        *p++ = '>';
    }
    PutText(p, End);
}

}  // namespace

namespace {
std::string_view CommentInto(char* buffer, std::string_view memo) {
    size_t n = 0;
    if (IsAscii(memo)) {
        for (char c : memo) buffer[n++] = IsControl(static_cast<unsigned char>(c)) ? '?' : c;
        return {buffer, n};
    }
    // No character takes fewer bytes in the memo's code page than the one it gets here.
    for (char c : Cp932ToUtf8(memo)) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xC0) continue;  // a continuation byte: its character has its "?"
        if (n < memo.size()) buffer[n++] = b >= 0x80 || IsControl(b) ? '?' : c;
    }
    return {buffer, n};
}
}  // namespace

void AppendAsciiComment(std::string& out, std::string_view memo) {
    size_t at = out.size();
    out.resize(at + memo.size());
    out.resize(at + CommentInto(out.data() + at, memo).size());
}

std::string AsciiComment(std::string_view memo) {
    std::string out;
    AppendAsciiComment(out, memo);
    return out;
}

std::string IntlComment(std::string_view memo) {
    std::string utf8 = Cp932ToUtf8(memo);
    for (char& c : utf8)
        if (IsControl(static_cast<unsigned char>(c))) c = '?';
    return utf8;
}

void AppendAdifHeader(std::string& out) {
    out += "DAK log converted by ";
    out += ProgramName;
    out += " version ";
    out += ProgramVersion;
    out += TextLineEnd;
    AdiField(out, "ADIF_VER", "3.1.0");
    AdiField(out, "PROGRAMID", ProgramName);
    AdiField(out, "PROGRAMVERSION", ProgramVersion);
    out += TextLineEnd;
    out += "<EOH>";
    out += TextLineEnd;
}

void AppendAdifRecord(std::string& out, const QsoRecord& r, int year, const MemoStore& memos,
                      std::string_view stationCall, uint32_t hz) {
    AdifScratch scratch;
    AppendAdifRecord(out, r, FactsOf(r, year), year, memos, stationCall, hz, scratch);
}

void AppendAdifRecord(std::string& out, const QsoRecord& r, const QsoFacts& facts, int year,
                      const MemoStore& memos, std::string_view stationCall, uint32_t hz,
                      AdifScratch& scratch) {
    AdifFields f;
    Collect(f, scratch, r, facts, year, memos, stationCall, false, hz);
    AppendAdiFields(out, f);
}

void AppendAdxHeader(std::string& out) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out += TextLineEnd;
    out += "<ADX>";
    out += TextLineEnd;
    out += "<HEADER>";
    AdxField(out, "ADIF_VER", "3.1.0");
    AdxField(out, "PROGRAMID", ProgramName);
    AdxField(out, "PROGRAMVERSION", ProgramVersion);
    out += "</HEADER>";
    out += TextLineEnd;
    out += "<RECORDS>";
    out += TextLineEnd;
}

void AppendAdxRecord(std::string& out, const QsoRecord& r, int year, const MemoStore& memos,
                     std::string_view stationCall, uint32_t hz) {
    AdifScratch scratch;
    AppendAdxRecord(out, r, FactsOf(r, year), year, memos, stationCall, hz, scratch);
}

void AppendAdxRecord(std::string& out, const QsoRecord& r, const QsoFacts& facts, int year,
                     const MemoStore& memos, std::string_view stationCall, uint32_t hz,
                     AdifScratch& scratch) {
    AdifFields f;
    Collect(f, scratch, r, facts, year, memos, stationCall, true, hz);
    AppendAdxFields(out, f);
}

void AppendAdxEnd(std::string& out) {
    out += "</RECORDS>";
    out += TextLineEnd;
    out += "</ADX>";
    out += TextLineEnd;
}

}  // namespace dak
