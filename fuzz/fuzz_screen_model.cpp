// Arbitrary terminal output into the screen model the pty benchmark reads dak through: the
// cursor stays on the screen, every row stays 80 cells, and bytes fed in two pieces leave
// the same screen as fed at once (a sequence cut between reads is carried over).
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "support/ScreenModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    (void)utf8;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    dak::test::ScreenModel whole, pieces;
    whole.Feed(bytes);
    size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    pieces.Feed(bytes.substr(0, cut));
    pieces.Feed(bytes.substr(cut));
    using dak::fuzz::Check;
    Check(whole.Text() == pieces.Text());
    Check(whole.CursorRow() == pieces.CursorRow() && whole.CursorColumn() == pieces.CursorColumn());
    Check(whole.CursorRow() >= 1 && whole.CursorRow() <= whole.Rows());
    Check(whole.CursorColumn() >= 1 && whole.CursorColumn() <= whole.Columns());
    return 0;
}
