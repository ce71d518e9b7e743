// The stack trace of the WebAssembly build, from the engine's list of the
// active calls (stack_frames.js).  The module has no line information: a
// call's offset in the module stands for its address, and no frame has an
// "at" line; one frame left unnamed makes the whole trace address-only.
#include "runtime/stack_trace.hpp"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/diagnostic_line.hpp"

extern "C" int velmok_stack_frames(char* text, int size);

namespace rt::detail {

namespace {

struct Frame {
  std::uintptr_t offset = 0;
  std::string_view name;
};

bool next_frame(std::string_view text, std::size_t& at, Frame& frame) {
  if (at >= text.size()) return false;
  std::size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(at, end - at);
  at = end + 1;
  frame.offset = 0;
  std::size_t i = 0;
  for (; i < line.size() && line[i] != ' '; ++i) {
    char c = line[i];
    frame.offset = frame.offset * 16 + static_cast<unsigned>(c >= 'a' ? c - 'a' + 10 : c - '0');
  }
  frame.name = i < line.size() ? line.substr(i + 1) : std::string_view();
  return true;
}

// The name section's names come demangled ("rt::write_stack_trace(bool)"),
// or as linkage names from an engine that does not demangle them.
bool is_runtime_frame(std::string_view name) {
  if (name.starts_with("rt::") || name.starts_with("console::")) return true;
  char linkage[256];
  std::size_t kept = name.size() < sizeof linkage ? name.size() : sizeof linkage - 1;
  std::memcpy(linkage, name.data(), kept);
  linkage[kept] = '\0';
  return is_runtime_function(linkage);
}

void write_frame(int number, const Frame& frame, bool symbolic) {
  DiagnosticLine line;
  line.text("#").decimal(number).text("  0x").hex(frame.offset);
  if (symbolic) line.text(" in ").text(frame.name);
  line.text("\n").write();
}

}  // namespace

void write_stack_trace(bool) {
  // Static: nothing is allocated, since the out-of-memory report writes a
  // trace too, and the program has one thread.
  static char text[16384];
  int length = velmok_stack_frames(text, sizeof text);
  std::string_view frames(text, length > 0 ? static_cast<std::size_t>(length) : 0);
  bool named = true;
  Frame frame;
  for (std::size_t at = 0; next_frame(frames, at, frame);) named = named && !frame.name.empty();
  int number = 0;
  for (std::size_t at = 0; next_frame(frames, at, frame);) {
    if (!named) {
      write_frame(number++, frame, false);
    } else if (!is_runtime_frame(frame.name)) {
      write_frame(number++, frame, true);
      // Frames outside the entry are not the program's.
      if (frame.name == "main") break;
    }
  }
}

}  // namespace rt::detail
