// ADIF fields: <NAME:length>data, the length counted in bytes of the data as written.
#include "converter/Adif.h"

#include <array>
#include <cstdio>

#include "converter/ContestQso.h"
#include "converter/Subdivisions.h"
#include "converter/TextLog.h"
#include "converter/Version.h"
#include "platform/Text.h"

namespace dak {
namespace {

void AdifField(std::string& out, std::string_view name, std::string_view data) {
    out += '<';
    out += name;
    out += ':';
    out += std::to_string(data.size());
    out += '>';
    out += data;
    out += ' ';
}

// A memo in UTF-8 for the COMMENT field; control bytes, which no memo typed in the
// logger holds, would make the text unreadable and become "?".
std::string CommentText(std::string_view memo) {
    std::string cleaned(memo);
    for (char& c : cleaned) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = '?';
    }
    return Cp932ToUtf8(cleaned);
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
    bool phone = IsPhone(r.Mode);
    char date[16], time[8], freq[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", year % 10000, r.Month % 100, r.Day % 100);
    std::snprintf(time, sizeof time, "%04d", r.TimeHhmm < 0 ? 0 : r.TimeHhmm % 10000);
    int khz = BandEdgeKhz(r.Band);
    std::snprintf(freq, sizeof freq, "%d.%03d", khz / 1000, khz % 1000);

    AdifField(out, "CALL", ContestCall(r));
    AdifField(out, "QSO_DATE", date);
    AdifField(out, "TIME_ON", time);
    AdifField(out, "BAND", r.Band < BandCount ? Bands[r.Band] : "");
    AdifField(out, "FREQ", freq);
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
    if (int watts = PowerWatts(r.Power); watts > 0) AdifField(out, "TX_PWR", std::to_string(watts));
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
