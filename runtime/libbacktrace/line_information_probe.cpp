// Alone in the smallest compile unit: the first look-up in a unit reads its
// line tables whole, and this one's are a few dozen bytes.
#include "runtime/libbacktrace/line_information_probe.hpp"

namespace rt::detail {

void line_information_probe() {}

}  // namespace rt::detail
