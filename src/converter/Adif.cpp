// ADIF fields: <NAME:length>data, the length counted in bytes of the data as written.
#include "converter/Adif.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "converter/ContestQso.h"
#include "converter/Subdivisions.h"
#include "converter/TextLog.h"
#include "converter/Version.h"
#include "platform/Text.h"

namespace dak {
namespace {

void AdifField(std::string& out, std::string_view name, std::string_view data) {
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

// value in exactly width decimal digits (the caller keeps it in range).
std::string_view Digits(char* buffer, int value, int width) {
    // Filling from the right turns unused leading places into zeros: 7 in width 2 gives "07".
    for (int i = width - 1; i >= 0; --i, value /= 10)
        buffer[i] = static_cast<char>('0' + value % 10);
    return {buffer, static_cast<size_t>(width)};
}

// A memo in UTF-8 for the COMMENT field; control bytes, which no memo typed in the
// logger holds, would make the text unreadable and become "?".
std::string CommentText(std::string_view memo) {
    std::string cleaned(memo);
    bool ascii = true;
    for (char& c : cleaned) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = '?';
        ascii = ascii && b < 0x80;
    }
    return ascii ? cleaned : Cp932ToUtf8(cleaned);
}

}  // namespace

void AppendAdifHeader(std::string& out) {
    out += "DAK log converted by ";
    out += ProgramName;
    out += " version ";
    out += ProgramVersion;
    out += TextLineEnd;
    AdifField(out, "ADIF_VER", "3.1.0");
    AdifField(out, "PROGRAMID", ProgramName);
    AdifField(out, "PROGRAMVERSION", ProgramVersion);
    out += TextLineEnd;
    out += "<EOH>";
    out += TextLineEnd;
}

void AppendAdifRecord(std::string& out, const QsoRecord& r, int year, const MemoStore& memos,
                      std::string_view stationCall) {
    static constexpr std::array<std::string_view, BandCount> Bands = {"160m", "80m", "40m",
                                                                      "20m",  "15m", "10m"};
    static constexpr std::array<std::string_view, BandCount> Freqs = {"1.800",  "3.500",  "7.000",
                                                                      "14.000", "21.000", "28.000"};
    bool phone = IsPhone(r.Mode);
    bool known = r.Band < BandCount;
    char date[8], time[4];
    Digits(date, year % 10000, 4);
    Digits(date + 4, r.Month % 100, 2);
    Digits(date + 6, r.Day % 100, 2);
    AdifField(out, "CALL", ContestCall(r));
    AdifField(out, "QSO_DATE", std::string_view(date, 8));
    AdifField(out, "TIME_ON", Digits(time, r.TimeHhmm < 0 ? 0 : r.TimeHhmm % 10000, 4));
    AdifField(out, "BAND", known ? Bands[r.Band] : "");
    AdifField(out, "FREQ", known ? Freqs[r.Band] : "");
    AdifField(out, "MODE", phone ? "SSB" : "CW");
    AdifField(out, "RST_SENT", SentRst(r));
    AdifField(out, "RST_RCVD", ReceivedRst(r));
    std::string_view power = PowerSent(r.Power);
    if (!power.empty()) AdifField(out, "STX_STRING", power);
    std::string exchange = ContestExchange(r);
    if (!exchange.empty()) AdifField(out, "SRX_STRING", exchange);
    Subdivision where = SubdivisionOf(r.ExchangeText());
    if (where.Where != Country::None) AdifField(out, "STATE", where.Code);
    // Readers older than STATE for Canada look for the province here.
    if (where.Where == Country::Canada) AdifField(out, "VE_PROV", where.Code);
    if (int watts = PowerWatts(r.Power); watts > 0) {
        char digits[8];
        auto end = std::to_chars(digits, digits + sizeof digits, watts).ptr;
        AdifField(out, "TX_PWR", std::string_view(digits, static_cast<size_t>(end - digits)));
    }
    AdifField(out, "CONTEST_ID", phone ? "ARRL-DX-SSB" : "ARRL-DX-CW");
    if (!stationCall.empty()) AdifField(out, "STATION_CALLSIGN", stationCall);
    if (r.MemoNo > 0 && r.MemoNo <= memos.Count) {
        std::string comment = CommentText(memos.Text(r.MemoNo));
        if (!comment.empty()) AdifField(out, "COMMENT", comment);
    }
    out += "<EOR>";
    out += TextLineEnd;
}

}  // namespace dak
