// ADIF fields: <NAME:length>data in the tagged form, the length counted in bytes of the
// data as written; <NAME>data</NAME> with XML's escapes in the XML form. Both forms are
// written from lists of a record's fields, by one writer of each form.
#include "quentar/Adif.h"

#include <algorithm>
#include <charconv>

#include "formats/FrequencyFile.h"
#include "formats/TextLog.h"
#include "platform/Text.h"
#include "quentar/ContestQso.h"
#include "quentar/FieldText.h"
#include "quentar/Version.h"

namespace dak {
namespace {

constexpr size_t MaxMemoLength = 255;
constexpr size_t MaxFields = 8;

struct AdifField {
    std::string_view Name;
    std::string_view Data;
};

struct FieldList {
    std::array<AdifField, MaxFields> Fields;
    size_t Count = 0;
    void Add(std::string_view name, std::string_view data) { Fields[Count++] = {name, data}; }
};

// A byte that no memo typed in the logger holds and that would make the text unreadable.
bool IsControl(unsigned char b) { return b < 0x20 || b == 0x7F; }

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

size_t XmlSize(std::string_view text) {
    size_t size = text.size();
    for (char c : text) size += c == '&' ? 4 : c == '<' || c == '>' ? 3 : 0;
    return size;
}

// The fields appended in the tagged form, each followed by a blank; the size is worked out
// first, so the fields cost one growth of the output at most and each piece one copy.
void AppendTagged(std::string& out, const AdifField* fields, size_t count) {
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t n = fields[i].Data.size();
        total += fields[i].Name.size() + n + (n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4) + 4;
    }
    size_t at = out.size();
    out.resize(at + total);
    char* p = out.data() + at;
    for (size_t i = 0; i < count; ++i) {
        const AdifField& field = fields[i];
        *p++ = '<';
        p = PutText(p, field.Name);
        *p++ = ':';
        p = PutNumber(p, field.Data.size());
        *p++ = '>';
        p = PutText(p, field.Data);
        *p++ = ' ';
    }
    out.resize(static_cast<size_t>(p - out.data()));
}

// The fields appended as XML elements, the data escaped.
void AppendElements(std::string& out, const AdifField* fields, size_t count) {
    size_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += 2 * fields[i].Name.size() + 5 + XmlSize(fields[i].Data);
    size_t at = out.size();
    out.resize(at + total);
    char* p = out.data() + at;
    for (size_t i = 0; i < count; ++i) {
        const AdifField& field = fields[i];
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
}

void AppendFields(std::string& out, const AdifField* fields, size_t count, bool xml) {
    xml ? AppendElements(out, fields, count) : AppendTagged(out, fields, count);
}

void AppendFields(std::string& out, const FieldList& list, bool xml) {
    AppendFields(out, list.Fields.data(), list.Count, xml);
}

// A list of fields as the form writes them, to be copied as it stands.
std::string Rendered(const FieldList& list, bool xml) {
    std::string text;
    AppendFields(text, list, xml);
    return text;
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

// value in exactly width decimal digits (the caller keeps it in range).
std::string_view Digits(char* buffer, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10)
        buffer[i] = static_cast<char>('0' + value % 10);
    return {buffer, static_cast<size_t>(width)};
}

// AsciiComment into buffer, which holds memo.size() bytes: every character becomes one byte,
// itself or a "?".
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

constexpr std::array<std::string_view, BandCount> BandNames = {"160m", "80m", "40m",
                                                               "20m",  "15m", "10m"};
constexpr std::array<std::string_view, BandCount> BandEdges = {"1.800",  "3.500",  "7.000",
                                                               "14.000", "21.000", "28.000"};

}  // namespace

AdifWriter::AdifWriter(bool xml, int year, const MemoStore& memos, std::string_view stationCall)
    : xml_(xml), year_(year), memos_(memos), end_(xml ? "</RECORD>\r\n" : "<EOR>\r\n") {
    for (size_t b = 0; b <= BandCount; ++b) {
        bool known = b < BandCount;
        FieldList band, edge;
        band.Add("BAND", known ? BandNames[b] : "");
        edge = band;
        edge.Add("FREQ", known ? BandEdges[b] : "");
        band_[b] = Rendered(band, xml);
        bandAndEdge_[b] = Rendered(edge, xml);
    }
    for (int phone = 0; phone < 2; ++phone) {
        for (int s = 0; s < 10; ++s) {
            char received[3] = {'5', s < 9 ? static_cast<char>('1' + s) : '?', '9'};
            FieldList list;
            list.Add("MODE", phone ? "SSB" : "CW");
            list.Add("RST_SENT", phone ? "59" : "599");
            list.Add("RST_RCVD", std::string_view(received, phone ? 2 : 3));
            reports_[static_cast<size_t>(phone * 10 + s)] = Rendered(list, xml);
        }
        FieldList contest;
        contest.Add("CONTEST_ID", phone ? "ARRL-DX-SSB" : "ARRL-DX-CW");
        if (!stationCall.empty()) contest.Add("STATION_CALLSIGN", stationCall);
        contest_[static_cast<size_t>(phone)] = Rendered(contest, xml);
    }
    for (size_t p = 0; p <= PowerCount; ++p) {
        auto power = static_cast<uint8_t>(p);
        FieldList sent, watts;
        if (std::string_view text = PowerSent(power); !text.empty()) sent.Add("STX_STRING", text);
        std::string number = PowerWatts(power) > 0 ? std::to_string(PowerWatts(power)) : "";
        if (!number.empty()) watts.Add("TX_PWR", number);
        sent_[p] = Rendered(sent, xml);
        watts_[p] = Rendered(watts, xml);
    }
    for (int s = 1; s <= StateCount; ++s) {
        FieldList list;
        list.Add("SRX_STRING", StateCode(s));
        list.Add("STATE", StateCode(s));
        state_[static_cast<size_t>(s)] = Rendered(list, xml);
    }
}

namespace {
// One field whose data needs no escape (letters, digits, "/", "?", "."), in either form.
char* PutPlainField(char* p, std::string_view name, std::string_view data, bool xml) {
    *p++ = '<';
    p = PutText(p, name);
    if (xml) {
        *p++ = '>';
        p = PutText(p, data);
        *p++ = '<';
        *p++ = '/';
        p = PutText(p, name);
        *p++ = '>';
    } else {
        *p++ = ':';
        p = PutNumber(p, data.size());
        *p++ = '>';
        p = PutText(p, data);
        *p++ = ' ';
    }
    return p;
}

// The most a plain field takes beyond its name and data.
constexpr size_t PlainFieldExtra = 8;
}  // namespace

void AdifWriter::Append(std::string& out, const QsoRecord& r, const QsoFacts& facts, uint32_t hz) {
    const bool phone = IsPhone(r.Mode);
    const size_t band = std::min<size_t>(r.Band, BandCount);
    const size_t power = std::min<size_t>(r.Power, PowerCount);
    const std::string& reports = reports_[(phone ? 10 : 0) + std::min<size_t>(r.RcvdS, 9)];
    const std::string& contest = contest_[phone ? 1 : 0];
    // Everything but the memo is written in place: its length is known to within the pieces'.
    size_t at = out.size();
    out.resize(at + 160 + 4 * PlainFieldExtra + bandAndEdge_[band].size() + reports.size() +
               sent_[power].size() + state_[facts.State].size() + watts_[power].size() +
               contest.size());
    char* p = out.data() + at;
    if (xml_) p = PutText(p, "<RECORD>");

    char call[10], date[8], time[4];
    p = PutPlainField(p, "CALL", TokenInto(call, r.CallText(), true), xml_);
    Digits(date, year_ % 10000, 4);
    Digits(date + 4, r.Month % 100, 2);
    Digits(date + 6, r.Day % 100, 2);
    p = PutPlainField(p, "QSO_DATE", std::string_view(date, 8), xml_);
    p = PutPlainField(p, "TIME_ON", Digits(time, r.TimeHhmm < 0 ? 0 : r.TimeHhmm % 10000, 4), xml_);
    if (band < BandCount && hz != 0 && BandOfFrequency(hz) == static_cast<int>(band)) {
        p = PutText(p, band_[band]);
        p = PutPlainField(p, "FREQ", FrequencyMhz(hz), xml_);
    } else {
        p = PutText(p, bandAndEdge_[band]);
    }
    p = PutText(p, reports);
    p = PutText(p, sent_[power]);
    if (facts.State != 0) {
        p = PutText(p, state_[facts.State]);
    } else {
        char exchange[4];
        std::string_view token = TokenInto(exchange, r.ExchangeText(), false);
        if (!token.empty()) p = PutPlainField(p, "SRX_STRING", token, xml_);
    }
    p = PutText(p, watts_[power]);
    p = PutText(p, contest);
    out.resize(static_cast<size_t>(p - out.data()));

    if (r.MemoNo > 0 && r.MemoNo <= memos_.Count) {
        std::string_view memo = memos_.Text(r.MemoNo).substr(0, MaxMemoLength);
        char text[MaxMemoLength];
        AdifField comment[2];
        size_t count = 0;
        std::string_view ascii = CommentInto(text, memo);
        if (!ascii.empty()) comment[count++] = {"COMMENT", ascii};
        // A memo of ASCII alone says all it has in COMMENT.
        std::string intl;
        if (xml_ && !IsAscii(memo)) {
            intl = IntlComment(memo);
            comment[count++] = {"COMMENT_INTL", intl};
        }
        AppendFields(out, comment, count, xml_);
    }
    out += end_;
}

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
    FieldList list;
    list.Add("ADIF_VER", "3.1.0");
    list.Add("PROGRAMID", ProgramName);
    list.Add("PROGRAMVERSION", ProgramVersion);
    AppendFields(out, list, false);
    out += TextLineEnd;
    out += "<EOH>";
    out += TextLineEnd;
}

void AppendAdifRecord(std::string& out, const QsoRecord& r, int year, const MemoStore& memos,
                      std::string_view stationCall, uint32_t hz) {
    AdifWriter(false, year, memos, stationCall).Append(out, r, FactsOf(r, year), hz);
}

void AppendAdxHeader(std::string& out) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out += TextLineEnd;
    out += "<ADX>";
    out += TextLineEnd;
    out += "<HEADER>";
    FieldList list;
    list.Add("ADIF_VER", "3.1.0");
    list.Add("PROGRAMID", ProgramName);
    list.Add("PROGRAMVERSION", ProgramVersion);
    AppendFields(out, list, true);
    out += "</HEADER>";
    out += TextLineEnd;
    out += "<RECORDS>";
    out += TextLineEnd;
}

void AppendAdxRecord(std::string& out, const QsoRecord& r, int year, const MemoStore& memos,
                     std::string_view stationCall, uint32_t hz) {
    AdifWriter(true, year, memos, stationCall).Append(out, r, FactsOf(r, year), hz);
}

void AppendAdxEnd(std::string& out) {
    out += "</RECORDS>";
    out += TextLineEnd;
    out += "</ADX>";
    out += TextLineEnd;
}

}  // namespace dak
