// Options are "--word" or "--word=value" (or "--word value"); anything unknown shows the
// usage screen, a known option with a value it cannot take stops with a message.
#include "quentar/QuentarOptions.h"

#include <cctype>
#include <charconv>

#include "quentar/ContestQso.h"

namespace dak {
namespace {

struct ValueOption {
    std::string_view Name;
    std::string_view CategoryTag;  // empty for the options that are no category
};

constexpr ValueOption ValueOptions[] = {
    {"year", ""},
    {"lang", ""},
    {"mode", ""},
    {"call", ""},
    {"history", ""},
    {"category-operator", "OPERATOR"},
    {"category-assisted", "ASSISTED"},
    {"category-band", "BAND"},
    {"category-power", "POWER"},
    {"category-station", "STATION"},
    {"category-transmitter", "TRANSMITTER"},
};

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Applies one option with its value; false with o.Error set when the value cannot be used.
bool Apply(QuentarOptions& o, const ValueOption& opt, std::string_view value) {
    std::string flag = "--" + std::string(opt.Name);
    if (opt.Name == "year") {
        int year = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), year);
        if (ec != std::errc{} || end != value.data() + value.size() || year < 1900 || year > 9999) {
            o.Error = FilledText(TextName::OptionNeedsYear, {flag});
            return false;
        }
        o.Year = year;
    } else if (opt.Name == "lang") {
        Language lang;
        if (!LanguageFromName(value, lang)) {
            o.Error = FilledText(TextName::OptionTakesLang, {flag});
            return false;
        }
        o.Lang = lang;
    } else if (opt.Name == "mode") {
        std::string mode = Upper(value);
        if (mode == "CW") {
            o.Mode = LogMode::Cw;
        } else if (mode == "SSB" || mode == "PH" || mode == "PHONE") {
            o.Mode = LogMode::Phone;
        } else {
            o.Error = FilledText(TextName::OptionTakesMode, {flag});
            return false;
        }
    } else if (opt.Name == "history") {
        if (value.empty() || value[0] == '-') {
            o.Error = FilledText(TextName::OptionNeedsFileName, {flag});
            return false;
        }
        o.HistoryOut = value;
    } else if (opt.Name == "call") {
        std::string call = Upper(value);
        if (!IsCallsign(call)) {
            o.Error = FilledText(TextName::OptionNeedsCall, {flag});
            return false;
        }
        o.Call = call;
    } else {
        std::string v = CategoryValue(opt.CategoryTag, value);
        if (v.empty()) {
            o.Error = FilledText(TextName::OptionValueRefused, {flag, value});
            return false;
        }
        *CategoryField(o.Categories, opt.CategoryTag) = v;
        o.CategoriesGiven.emplace_back(opt.CategoryTag);
    }
    return true;
}

}  // namespace

std::optional<Language> LangOption(const std::vector<std::string>& args) {
    std::optional<Language> lang;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view value;
        if (arg.rfind("--lang=", 0) == 0)
            value = arg.substr(7);
        else if (arg == "--lang" && i + 1 < args.size())
            value = args[i + 1];
        else
            continue;
        Language l;
        if (LanguageFromName(value, l)) lang = l;
    }
    return lang;
}

QuentarOptions ParseQuentarArgs(const std::vector<std::string>& args) {
    QuentarOptions o;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg.size() < 3 || arg.substr(0, 2) != "--") break;
        std::string_view word = arg.substr(2);
        std::string_view value;
        bool hasValue = false;
        if (size_t eq = word.find('='); eq != std::string_view::npos) {
            value = word.substr(eq + 1);
            word = word.substr(0, eq);
            hasValue = true;
        }
        if (!hasValue && word == "text") {
            o.Text = true;
            continue;
        }
        if (!hasValue && word == "cabrillo") {
            o.Cabrillo = true;
            continue;
        }
        if (!hasValue && word == "adif") {
            o.Adif = true;
            continue;
        }
        if (!hasValue && word == "adx") {
            o.Adx = true;
            continue;
        }
        if (!hasValue && word == "utf8") {
            o.Utf8 = true;
            continue;
        }
        const ValueOption* known = nullptr;
        for (const auto& v : ValueOptions)
            if (v.Name == word) known = &v;
        if (known == nullptr) {
            o.Usage = true;
            return o;
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                o.Error = FilledText(TextName::OptionNeedsValue, {"--" + std::string(word)});
                return o;
            }
            value = args[++i];
        }
        if (!Apply(o, *known, value)) return o;
    }
    if (i >= args.size() || args[i].find('-') != std::string::npos) {
        o.Usage = true;
        return o;
    }
    o.Name = args[i];
    if (!o.HistoryOut.empty()) {
        for (; i < args.size(); ++i) {
            if (args[i].find('-') != std::string::npos) {
                o.Usage = true;
                return o;
            }
            o.HistoryLogs.push_back(args[i]);
        }
        return o;
    }
    if (!o.Cabrillo && !o.Adif && !o.Adx) o.Text = true;
    return o;
}

}  // namespace dak
