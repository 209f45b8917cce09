// What the fuzz targets' checks end in: a property that does not hold stops the run at once,
// as a crash that libFuzzer reports with the input that caused it.
#pragma once

namespace dak::fuzz {
inline void Check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace dak::fuzz
