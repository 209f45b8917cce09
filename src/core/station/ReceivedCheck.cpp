#include "core/station/ReceivedCheck.h"

#include "formats/TextLog.h"
#include "geo/StateTable.h"

namespace dak {

namespace {
// The characters the callsign field takes, then blanks to its end; at least one.
bool CallOk(const QsoRecord& r) {
    size_t n = 0;
    while (n < r.Call.size() && r.Call[n] != ' ') {
        char c = r.Call[n];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '?'))
            return false;
        ++n;
    }
    for (size_t i = n; i < r.Call.size(); ++i) {
        if (r.Call[i] != ' ') return false;
    }
    return n > 0;
}

bool TimeOk(const QsoRecord& r) {
    static constexpr uint8_t Days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (r.Month < 1 || r.Month > 12 || r.Day < 1 || r.Day > Days[r.Month - 1]) return false;
    return r.TimeHhmm >= 0 && r.TimeHhmm / 100 < 24 && r.TimeHhmm % 100 < 60;
}
}  // namespace

QsoRefusal CheckReceivedQso(const QsoRecord& r, uint8_t contestMode) {
    if (!CallOk(r)) return QsoRefusal::Call;
    // The exchange field holds three characters; the fourth is always blank.
    if (r.Exchange[3] != ' ' || LookupState(r) == 0) return QsoRefusal::Exchange;
    if (r.Band >= BandCount) return QsoRefusal::Band;
    if (r.Mode > 2 || IsPhone(r.Mode) != IsPhone(contestMode)) return QsoRefusal::Mode;
    if (!TimeOk(r)) return QsoRefusal::Time;
    if (r.RcvdS > 8) return QsoRefusal::Report;
    if (r.Power >= PowerCount) return QsoRefusal::Power;
    if (r.Cq > 1) return QsoRefusal::Flag;
    return QsoRefusal::None;
}

}  // namespace dak
