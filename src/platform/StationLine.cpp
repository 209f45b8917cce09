// LINK's places.
#include "platform/StationLine.h"

#include "platform/SerialPort.h"

namespace dak {

namespace {

// A listening address is this machine's own, written as one: a name is never looked up.
bool IsAddress(const std::string& host) {
    if (host.empty()) return false;
    if (host.find(':') != std::string::npos) {
        for (char c : host) {
            bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (!hex && c != ':' && c != '.') return false;
        }
        return true;
    }
    int parts = 0, digits = 0;
    for (char c : host) {
        if (c == '.') {
            if (digits == 0) return false;
            ++parts;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 3) {
            ++digits;
        } else {
            return false;
        }
    }
    return parts == 3 && digits > 0;
}

std::vector<std::string> Words(const std::string& value) {
    std::vector<std::string> words;
    std::string word;
    for (char c : value) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

}  // namespace

bool ParseLinkLine(const std::string& value, std::vector<LinkEndpoint>& out) {
    out.clear();
    std::vector<std::string> words = Words(value);
    std::vector<LinkEndpoint> found;
    for (size_t i = 0; i < words.size(); ++i) {
        LinkEndpoint e;
        std::string ignored;
        if (words[i][0] == ':') {
            // Every interface: the port alone, checked as a host:port would be.
            if (!SplitNetworkAddress("any" + words[i], ignored, e.Port)) return false;
            e.Listen = true;
            e.Text = words[i];
        } else if (words[i] == "listen" || words[i] == "LISTEN") {
            if (i + 1 == words.size() || !SplitNetworkAddress(words[i + 1], e.Host, e.Port) ||
                !IsAddress(e.Host))
                return false;
            e.Listen = true;
            e.Text = words[++i];
        } else {
            if (!SplitNetworkAddress(words[i], e.Host, e.Port)) return false;
            e.Text = words[i];
        }
        found.push_back(e);
    }
    out = std::move(found);
    return !out.empty();
}

}  // namespace dak
