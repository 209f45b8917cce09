// The keyer's notes: posted under the keyer's lock, worded and shown by the foreground.
#include "cw/KeyerNotes.h"

#include <vector>

#include "formats/SystemTexts.h"

namespace dak {

KeyerNotesState& KeyerNotes() {
    static KeyerNotesState state;
    return state;
}

void ResetKeyerNotes() { KeyerNotes() = KeyerNotesState{}; }

void PostKeyerNote(KeyerState& k, const KeyerNote& note) {
    k.Note = note;
    k.ForegroundWakeWanted = true;
}

std::string FillText(std::string_view text, std::initializer_list<std::string_view> values) {
    std::vector<std::string_view> v(values);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            size_t n = static_cast<size_t>(text[i + 1] - '1');
            if (n < v.size()) out += v[n];
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

namespace {

std::string SendName(const SendOrigin& what) {
    switch (what.Kind) {
        case SendKind::CqLoop:
            return SystemText(TextName::KeyerSendCqLoop);
        case SendKind::Keyboard:
            return SystemText(TextName::KeyerSendKeyboard);
        case SendKind::Message:
            return "F" + std::to_string(what.Number);
        default:
            return "CW";
    }
}

std::string KeyerName(TextKeyerType keyer) {
    return keyer == TextKeyerType::WinKeyer ? SystemText(TextName::MarkWinKeyerAway)
                                            : SystemText(TextName::KeyerNameRadio);
}

}  // namespace

std::string KeyerNoteText(const KeyerNote& note) {
    std::string what = SendName(note.What), keyer = KeyerName(note.Keyer);
    switch (note.Kind) {
        case KeyerNoteKind::NotSent:
            return FillText(SystemText(TextName::KeyerNoteNotSent), {keyer, what});
        case KeyerNoteKind::Stopped:
            return FillText(SystemText(TextName::KeyerNoteStopped), {keyer, what});
        case KeyerNoteKind::CannotKey:
            return FillText(SystemText(TextName::KeyerNoteCannotKey), {what});
        case KeyerNoteKind::CannotStop:
            return SystemText(TextName::KeyerNoteCannotStop);
        case KeyerNoteKind::None:
            break;
    }
    return {};
}

std::string TakeKeyerNote() {
    KeyerNote note;
    {
        KeyerAccess k;
        note = k->Note;
        k->Note = {};
    }
    return KeyerNoteText(note);
}

void ShowKeyerNotes() {
    std::string text = TakeKeyerNote();
    if (!text.empty() && KeyerNotes().Shower) KeyerNotes().Shower(text);
}

bool TakeKeyerSendDropped() {
    KeyerAccess k;
    bool dropped = k->SendDropped;
    k->SendDropped = false;
    return dropped;
}

}  // namespace dak
