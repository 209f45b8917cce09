// Arbitrary bytes as what a WinKeyer sends back: every byte gives exactly one event of the
// kind its bit pattern says, a version only right after host open, an echo only of a
// printable character, and a paddle echo exactly while the last status showed break-in.
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "platform/WinKeyerCodec.h"

using dak::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using K = dak::WinKeyerEvent::Kind;
    dak::WinKeyerDecoder d;
    uint8_t status = 0;
    for (size_t i = 0; i < size; ++i) {
        uint8_t b = data[i];
        // Now and then the host opens again, as after a lost device.
        bool awaiting = d.AwaitingVersion();
        if (b == 0x02 && i + 1 < size && !awaiting) {
            d.ExpectVersion();
            awaiting = true;
            continue;
        }
        dak::WinKeyerEvent e = d.Feed(b);
        switch (e.What) {
            case K::Status:
                Check((b & 0xE0) == 0xC0 && e.Value == (b & 0x1F));
                status = e.Value;
                break;
            case K::SpeedPot:
                Check((b & 0xC0) == 0x80 && e.Value <= 0x3F);
                break;
            case K::Version:
                Check(awaiting && b < 0x80 && e.Value == b);
                break;
            case K::Echo:
            case K::PaddleEcho:
                Check(!awaiting && b >= 0x20 && b < 0x7F && e.Value == b);
                Check((e.What == K::PaddleEcho) == ((status & dak::WkBreakIn) != 0));
                break;
            case K::Noise:
                Check(!awaiting || b >= 0xE0);
                Check(b >= 0xE0 || b < 0x20 || b == 0x7F);
                break;
        }
        Check(d.Status() == status);
    }
    return 0;
}
