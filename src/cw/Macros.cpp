// The message macros: $P power, $S nothing, $R report, $Q the station's QTH, $M the
// station's call and $C the callsign of the QSO, with PTT around the text when it is on.
#include <string>

#include "cw/Messages.h"
#include "formats/Settings.h"

namespace dak {

namespace {

constexpr size_t MaxText = 255;

// Replaces every token from the left; inserted text is not searched again for the same
// token, so a replacement that contains its own token cannot repeat forever.
std::string ReplaceToken(std::string text, std::string_view token, std::string_view with,
                         size_t* lastStart = nullptr) {
    size_t at = 0;
    while ((at = text.find(token, at)) != std::string::npos) {
        text.replace(at, token.size(), with);
        if (lastStart) *lastStart = at + 1;
        at += with.size();
        if (text.size() > MaxText) text.resize(MaxText);
    }
    return text;
}

std::string CutNumbers(std::string text) {
    const auto& s = Settings();
    const std::pair<char, char> cuts[] = {{'1', s.CutOne}, {'9', s.CutNine}, {'0', s.CutZero}};
    for (auto [digit, letter] : cuts) {
        if (letter == digit) continue;
        for (char& c : text)
            if (c == digit) c = letter;
    }
    return text;
}

}  // namespace

std::string PowerText(const QsoRecord& record) {
    const auto& s = Settings();
    char z = s.CutZero, o = s.CutOne;
    switch (record.Power) {
        case 0:
            return {z, z, o};
        case 1:
            return {z, z, '2'};
        case 2:
            return {z, z, '5'};
        case 3:
            return {z, o, z};
        case 4:
            return {z, '2', z};
        case 5:
            return {z, '2', '5'};
        case 6:
            return {z, '5', z};
        case 7:
            return {o, z, z};
        case 8:
            return {'2', z, z};
        case 9:
            return {'5', z, z};
        case 10:
            return "KW";
        default:
            return {};  // no such power: nothing is sent for it
    }
}

std::string CallText(const QsoRecord& record) {
    std::string text(record.CallText());
    for (char& c : text)
        if (c == ' ') c = '%';
    return text;
}

std::string ExpandMacros(std::string_view message, const QsoRecord& record, uint16_t* callCell) {
    const auto& s = Settings();
    std::string text(message);
    if (s.PttEnabled) text = "(" + text + ")";
    if (text.size() > MaxText) text.resize(MaxText);
    text = ReplaceToken(text, "$P", PowerText(record));
    text = ReplaceToken(text, "$S", "");
    text = ReplaceToken(text, "$R", std::string{'5', s.CutNine, s.CutNine});
    text = ReplaceToken(text, "$Q", CutNumbers(s.MyQth));
    text = ReplaceToken(text, "$M", s.MyCall);
    size_t start = 0;
    text = ReplaceToken(text, "$C", CallText(record), &start);
    if (callCell) *callCell = static_cast<uint16_t>(start <= MaxText ? start : 0);
    return text;
}

}  // namespace dak
