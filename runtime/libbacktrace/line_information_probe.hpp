// Looked up by TraceWriter::has_line_information.
#pragma once

namespace rt::detail {

void line_information_probe();

}  // namespace rt::detail
