// A logged CW QSO of 17 February for the tests: S9 received, 3 points, no memo.
#pragma once

#include <cstdint>
#include <string_view>

#include "formats/QsoRecord.h"

namespace dak::test {

inline QsoRecord MakeQso(std::string_view call, std::string_view exchange, int band = 1,
                         int time = 1200, int power = 9) {
    QsoRecord r;
    r.Month = 2;
    r.Day = 17;
    r.TimeHhmm = static_cast<int16_t>(time);
    r.SetCall(call);
    r.SetExchange(exchange);
    r.RcvdS = 8;
    r.Band = static_cast<uint8_t>(band);
    r.Mode = 1;
    r.Power = static_cast<uint8_t>(power);
    r.Points = 3;
    return r;
}

}  // namespace dak::test
