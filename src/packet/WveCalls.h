// Which spotted stations count in the contest: those of the 48 contiguous states, DC and
// Canada. Hawaii and the Pacific (KH6...), Alaska (KL7...), the Caribbean (KP4...) and every
// other country are DX, which a DX station cannot work for points. Told from the call's
// prefix, or from the prefix it signs with ("K1ABC/KH6", "KH6/K1ABC", "JA1ABC/W6").
#pragma once

#include <string_view>

namespace dak {

// call: in capitals, as a spot gives it.
bool CountsInContest(std::string_view call);

}  // namespace dak
