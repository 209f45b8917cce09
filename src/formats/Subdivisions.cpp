// The entries in call-area order (W1..W9, W0, then VE1/VE9, VE2 .. VE8, VO1/VO2, VY1, VY2,
// VY0), and one hash table from every accepted form of the exchange to its entry. Every
// record of a log is looked up once, so a lookup is one probe of that table.
#include "formats/Subdivisions.h"

#include <array>
#include <vector>

namespace dak {
namespace {

using enum TextName;

constexpr std::array<StateEntry, StateCount + 1> Entries = {{
    {"???", Country::None, StateUnknown, StateUnknown},
    {"CT", Country::Usa, StateCT, StateCT},
    {"MA", Country::Usa, StateMA, StateMA},
    {"ME", Country::Usa, StateME, StateME},
    {"NH", Country::Usa, StateNH, StateNH},
    {"RI", Country::Usa, StateRI, StateRI},
    {"VT", Country::Usa, StateVT, StateVT},
    {"NY", Country::Usa, StateNY, StateNY},
    {"NJ", Country::Usa, StateNJ, StateNJ},
    {"DE", Country::Usa, StateDE, StateDE},
    {"PA", Country::Usa, StatePA, StatePA},
    {"MD", Country::Usa, StateMD, StateMD},
    {"DC", Country::Usa, StateDC, StateShortDC},
    {"AL", Country::Usa, StateAL, StateAL},
    {"GA", Country::Usa, StateGA, StateGA},
    {"KY", Country::Usa, StateKY, StateKY},
    {"NC", Country::Usa, StateNC, StateNC},
    {"FL", Country::Usa, StateFL, StateFL},
    {"SC", Country::Usa, StateSC, StateSC},
    {"TN", Country::Usa, StateTN, StateTN},
    {"VA", Country::Usa, StateVA, StateVA},
    {"AR", Country::Usa, StateAR, StateAR},
    {"LA", Country::Usa, StateLA, StateLA},
    {"MS", Country::Usa, StateMS, StateMS},
    {"NM", Country::Usa, StateNM, StateNM},
    {"TX", Country::Usa, StateTX, StateTX},
    {"OK", Country::Usa, StateOK, StateOK},
    {"CA", Country::Usa, StateCA, StateCA},
    {"AZ", Country::Usa, StateAZ, StateAZ},
    {"ID", Country::Usa, StateID, StateID},
    {"MT", Country::Usa, StateMT, StateMT},
    {"NV", Country::Usa, StateNV, StateNV},
    {"OR", Country::Usa, StateOR, StateOR},
    {"UT", Country::Usa, StateUT, StateUT},
    {"WA", Country::Usa, StateWA, StateWA},
    {"WY", Country::Usa, StateWY, StateWY},
    {"MI", Country::Usa, StateMI, StateMI},
    {"OH", Country::Usa, StateOH, StateOH},
    {"WV", Country::Usa, StateWV, StateWV},
    {"IL", Country::Usa, StateIL, StateIL},
    {"IN", Country::Usa, StateIN, StateIN},
    {"WI", Country::Usa, StateWI, StateWI},
    {"CO", Country::Usa, StateCO, StateCO},
    {"IA", Country::Usa, StateIA, StateIA},
    {"KS", Country::Usa, StateKS, StateKS},
    {"MN", Country::Usa, StateMN, StateMN},
    {"MO", Country::Usa, StateMO, StateMO},
    {"NE", Country::Usa, StateNE, StateNE},
    {"ND", Country::Usa, StateND, StateND},
    {"SD", Country::Usa, StateSD, StateSD},
    {"NB", Country::Canada, StateNB, StateNB},
    {"NS", Country::Canada, StateNS, StateNS},
    {"QC", Country::Canada, StateQC, StateQC},
    {"ON", Country::Canada, StateON, StateON},
    {"MB", Country::Canada, StateMB, StateMB},
    {"SK", Country::Canada, StateSK, StateSK},
    {"AB", Country::Canada, StateAB, StateAB},
    {"BC", Country::Canada, StateBC, StateShortBC},
    {"NT", Country::Canada, StateNT, StateShortNT},
    {"NL", Country::Canada, StateNL, StateShortNL},
    {"YT", Country::Canada, StateYT, StateYT},
    {"PE", Country::Canada, StatePE, StateShortPE},
    {"NU", Country::Canada, StateNU, StateNU},
}};

struct Form {
    std::string_view Text;
    std::string_view Code;
};

// The forms exchanges have been sent in beside the codes: the longer abbreviations, the
// codes of the older list (PQ, NF and LAB, NWT, YUK, PEI) and their two-letter cuts. LA
// stays Louisiana: Labrador was LAB. Forms of five letters cannot reach a record, whose
// exchange holds four.
constexpr Form Aliases[] = {
    {"CONN", "CT"}, {"CON", "CT"},  {"MASS", "MA"}, {"MAS", "MA"},  {"DEL", "DE"},  {"PENN", "PA"},
    {"PEN", "PA"},  {"ALA", "AL"},  {"FLA", "FL"},  {"TENN", "TN"}, {"TEN", "TN"},  {"ARK", "AR"},
    {"MISS", "MS"}, {"NMEX", "NM"}, {"TEX", "TX"},  {"OKLA", "OK"}, {"OKL", "OK"},  {"CAL", "CA"},
    {"CALI", "CA"}, {"ARIZ", "AZ"}, {"ARI", "AZ"},  {"IDA", "ID"},  {"MONT", "MT"}, {"MON", "MT"},
    {"NEV", "NV"},  {"ORE", "OR"},  {"OREG", "OR"}, {"UTAH", "UT"}, {"WASH", "WA"}, {"WAS", "WA"},
    {"WYO", "WY"},  {"MICH", "MI"}, {"MIC", "MI"},  {"OHIO", "OH"}, {"WVA", "WV"},  {"ILL", "IL"},
    {"IND", "IN"},  {"WIS", "WI"},  {"WISC", "WI"}, {"COL", "CO"},  {"COLO", "CO"}, {"IOWA", "IA"},
    {"KAN", "KS"},  {"KANS", "KS"}, {"MINN", "MN"}, {"MIN", "MN"},  {"NEB", "NE"},  {"NEBR", "NE"},
    {"NDAK", "ND"}, {"SDAK", "SD"}, {"PEI", "PE"},  {"PI", "PE"},   {"PQ", "QC"},   {"QUE", "QC"},
    {"ONT", "ON"},  {"MAN", "MB"},  {"SASK", "SK"}, {"SAS", "SK"},  {"ALTA", "AB"}, {"ALB", "AB"},
    {"ALT", "AB"},  {"NWT", "NT"},  {"NW", "NT"},   {"YUK", "YT"},  {"YK", "YT"},   {"YU", "YT"},
    {"NUN", "NU"},  {"NF", "NL"},   {"NFLD", "NL"}, {"NFL", "NL"},  {"NFD", "NL"},  {"LAB", "NL"},
    {"LB", "NL"},
};

// A form as one number: up to four capitals or digits, a byte each; 0 for anything an
// exchange cannot hold.
uint32_t FormKey(std::string_view text) {
    uint32_t key = 0;
    size_t n = 0;
    for (char c : text) {
        if (c == ' ' || n == 4) break;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return 0;
        key = key << 8 | static_cast<uint8_t>(c);
        ++n;
    }
    return key;
}

// Open addressing with linear probing; a key of 0 is an empty slot.
struct FormSlot {
    uint32_t Key = 0;
    uint8_t Index = 0;
    bool BuiltIn = false;
};

struct FormTable {
    std::vector<FormSlot> Slots;
    size_t Used = 0;

    size_t Home(uint32_t key) const {
        return static_cast<size_t>((key * 2654435761u) >> 8) & (Slots.size() - 1);
    }
    FormSlot& Find(uint32_t key) {
        size_t i = Home(key);
        while (Slots[i].Key != 0 && Slots[i].Key != key) i = (i + 1) & (Slots.size() - 1);
        return Slots[i];
    }
    const FormSlot* Lookup(uint32_t key) const {
        for (size_t i = Home(key);; i = (i + 1) & (Slots.size() - 1)) {
            if (Slots[i].Key == key) return &Slots[i];
            if (Slots[i].Key == 0) return nullptr;
        }
    }
    // At most half full, so a miss ends soon.
    void Grow() {
        std::vector<FormSlot> old = std::move(Slots);
        Slots.assign(old.size() * 2, FormSlot{});
        for (const FormSlot& s : old)
            if (s.Key != 0) Find(s.Key) = s;
    }
    bool Put(uint32_t key, int index, bool builtIn) {
        if ((Used + 1) * 2 > Slots.size()) Grow();
        FormSlot& slot = Find(key);
        if (slot.Key != 0 && slot.BuiltIn) return false;
        if (slot.Key == 0) ++Used;
        slot = {key, static_cast<uint8_t>(index), builtIn};
        return true;
    }
};

int IndexOfCode(std::string_view code) {
    for (int i = 1; i <= StateCount; ++i)
        if (Entries[static_cast<size_t>(i)].Code == code) return i;
    return 0;
}

FormTable BuiltInForms() {
    FormTable t;
    t.Slots.assign(512, FormSlot{});
    for (int i = 1; i <= StateCount; ++i)
        t.Put(FormKey(Entries[static_cast<size_t>(i)].Code), i, true);
    for (const Form& f : Aliases) t.Put(FormKey(f.Text), IndexOfCode(f.Code), true);
    return t;
}

const FormTable& BuiltIn() {
    static const FormTable table = BuiltInForms();
    return table;
}

FormTable& Forms() {
    static FormTable table = BuiltIn();
    return table;
}

int IndexOf(const FormTable& table, std::string_view exchange) {
    uint32_t key = FormKey(exchange);
    if (key == 0) return 0;
    const FormSlot* slot = table.Lookup(key);
    return slot ? slot->Index : 0;
}

}  // namespace

const StateEntry& StateAt(int index) {
    return Entries[index >= 1 && index <= StateCount ? static_cast<size_t>(index) : 0];
}

std::string_view StateCode(int index) { return StateAt(index).Code; }
const std::string& StateName(int index) { return SystemText(StateAt(index).Name); }
const std::string& StateShortName(int index) { return SystemText(StateAt(index).ShortName); }

int StateOfExchange(std::string_view exchange) { return IndexOf(Forms(), exchange); }
int BuiltInStateOf(std::string_view exchange) { return IndexOf(BuiltIn(), exchange); }

bool AddExchangeForm(std::string_view form, int index) {
    if (index < 1 || index > StateCount || form.empty() || form.size() > 4) return false;
    uint32_t key = FormKey(form);
    // A blank inside would end the exchange before the rest of the form.
    if (key == 0 || form.find(' ') != std::string_view::npos) return false;
    return Forms().Put(key, index, false);
}

void ResetExchangeForms() { Forms() = BuiltIn(); }

}  // namespace dak
