// Messages from a second operating position over the packet link: QSOs to log ("!SQ") and
// short texts to show ("!TM"), waiting in LinkBuffer until the entry fields are idle.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace dak {

constexpr size_t LinkBufferLimit = 128;
constexpr size_t LinkFieldCount = 10;
constexpr size_t LinkFieldLimit = 40;

struct LinkMessageState {
    // Zero or more messages, each introduced by three backslashes; never over 128 bytes.
    std::string LinkBuffer;
};

LinkMessageState& LinkMessages();
void ResetLinkMessages();  // LinkBuffer empty

// Appends received text (from its three backslashes on) to LinkBuffer, cut at 128 bytes.
void AppendLinkBuffer(std::string_view text);
bool LinkMessageWaiting();

using LinkFields = std::array<std::string, LinkFieldCount>;
// Splits at every comma into ten fields of at most 40 bytes; fields are not trimmed, and the
// text after the ninth comma is dropped.
LinkFields SplitFields(std::string_view text);

// Band index 0..5 of a band text "1.9", "3.5", "7", "14", "21" or "28" (trailing blanks
// allowed); -1 for anything else.
int LinkBandIndex(std::string_view text);

// The reply to a "!SQ" as it goes out: "$$$SQ", then the result words ("band error",
// "dupe", "QSO recorded", run together), each line ended by CR LF.
std::string LinkReplyLines(std::string_view result);

// Handles the first message of LinkBuffer and removes it; replies to "!SQ" through the TNC.
void ProcessLinkMessage();

// Handles one message (its text after the three backslashes) outside edit mode: "!SQ" is
// logged or refused and its reply handed to replyTo, "!TM" is shown.
using LinkReplySink = std::function<void(std::string_view)>;
void HandleLinkMessage(const std::string& message, const LinkReplySink& replyTo);

}  // namespace dak
