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
#include "quentar/Version.h"

namespace dak {
namespace {

struct AdifField {
    std::string_view Name;
    std::string_view Data;
};

// The fields of one record, with the storage their data points into.
struct AdifFields {
    std::array<AdifField, 20> Fields;
    size_t Count = 0;
    char Date[8], Time[4], Watts[8];
    std::string Call, Freq, Sent, Received, Exchange, Comment, CommentIntl;

    void Add(std::string_view name, std::string_view data) { Fields[Count++] = {name, data}; }
};

// value in exactly width decimal digits (the caller keeps it in range).
std::string_view Digits(char* buffer, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10)
        buffer[i] = static_cast<char>('0' + value % 10);
    return {buffer, static_cast<size_t>(width)};
}

void Collect(AdifFields& f, const QsoRecord& r, int year, const MemoStore& memos,
             std::string_view stationCall, bool intl, uint32_t hz) {
    static constexpr std::array<std::string_view, BandCount> Bands = {"160m", "80m", "40m",
                                                                      "20m",  "15m", "10m"};
    static constexpr std::array<std::string_view, BandCount> Freqs = {"1.800",  "3.500",  "7.000",
                                                                      "14.000", "21.000", "28.000"};
    bool phone = IsPhone(r.Mode);
    bool known = r.Band < BandCount;
    Digits(f.Date, year % 10000, 4);
    Digits(f.Date + 4, r.Month % 100, 2);
    Digits(f.Date + 6, r.Day % 100, 2);
    f.Call = ContestCall(r);
    f.Add("CALL", f.Call);
    f.Add("QSO_DATE", std::string_view(f.Date, 8));
    f.Add("TIME_ON", Digits(f.Time, r.TimeHhmm < 0 ? 0 : r.TimeHhmm % 10000, 4));
    f.Add("BAND", known ? Bands[r.Band] : "");
    if (known && hz != 0 && BandOfFrequency(hz) == r.Band) {
        f.Freq = FrequencyMhz(hz);
        f.Add("FREQ", f.Freq);
    } else {
        f.Add("FREQ", known ? Freqs[r.Band] : "");
    }
    f.Add("MODE", phone ? "SSB" : "CW");
    f.Sent = SentRst(r);
    f.Add("RST_SENT", f.Sent);
    f.Received = ReceivedRst(r);
    f.Add("RST_RCVD", f.Received);
    std::string_view power = PowerSent(r.Power);
    if (!power.empty()) f.Add("STX_STRING", power);
    int state = StateOfExchange(r.ExchangeText());
    f.Exchange = ContestExchange(r);
    if (!f.Exchange.empty()) f.Add("SRX_STRING", f.Exchange);
    if (state != 0) f.Add("STATE", StateCode(state));
    if (int watts = PowerWatts(r.Power); watts > 0) {
        auto end = std::to_chars(f.Watts, f.Watts + sizeof f.Watts, watts).ptr;
        f.Add("TX_PWR", std::string_view(f.Watts, static_cast<size_t>(end - f.Watts)));
    }
    f.Add("CONTEST_ID", phone ? "ARRL-DX-SSB" : "ARRL-DX-CW");
    if (!stationCall.empty()) f.Add("STATION_CALLSIGN", stationCall);
    if (r.MemoNo > 0 && r.MemoNo <= memos.Count) {
        std::string_view memo = memos.Text(r.MemoNo);
        f.Comment = AsciiComment(memo);
        if (!f.Comment.empty()) f.Add("COMMENT", f.Comment);
        // A memo of ASCII alone says all it has in COMMENT.
        bool ascii = std::all_of(memo.begin(), memo.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (intl && !ascii) {
            f.CommentIntl = IntlComment(memo);
            f.Add("COMMENT_INTL", f.CommentIntl);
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

}  // namespace

std::string AsciiComment(std::string_view memo) {
    bool ascii = std::all_of(memo.begin(), memo.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string utf8 = ascii ? std::string(memo) : Cp932ToUtf8(memo);
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xC0) continue;  // a continuation byte: its character has its "?"
        out += b >= 0x80 || IsControl(b) ? '?' : c;
    }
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
    AdifFields f;
    Collect(f, r, year, memos, stationCall, false, hz);
    for (size_t i = 0; i < f.Count; ++i) AdiField(out, f.Fields[i].Name, f.Fields[i].Data);
    out += "<EOR>";
    out += TextLineEnd;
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
    AdifFields f;
    Collect(f, r, year, memos, stationCall, true, hz);
    out += "<RECORD>";
    for (size_t i = 0; i < f.Count; ++i) AdxField(out, f.Fields[i].Name, f.Fields[i].Data);
    out += "</RECORD>";
    out += TextLineEnd;
}

void AppendAdxEnd(std::string& out) {
    out += "</RECORDS>";
    out += TextLineEnd;
    out += "</ADX>";
    out += TextLineEnd;
}

}  // namespace dak
