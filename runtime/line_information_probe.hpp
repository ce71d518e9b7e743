// The run time's own code that a stack trace looks up to tell whether the
// program carries line information at all (TraceWriter::has_line_information).
#pragma once

namespace rt::detail {

void line_information_probe();

}  // namespace rt::detail
