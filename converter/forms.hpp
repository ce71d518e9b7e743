// The two forms as the dialogue reads them, with their statements' lines.
#pragma once

#include <cstdint>
#include <string_view>

// The binary32 number nearest to 1e-5 (bits 0x3727C5AC), written exactly:
// a smaller part is refused.
inline constexpr float threshold = 0x1.4f8b58p-17f;

struct FormPrompts {
  std::int32_t active_line;
  std::string_view active;
  std::int32_t reactive_line;
  std::string_view reactive;
  std::int32_t end_line;
};

inline constexpr FormPrompts series_prompts{76, " Активная часть последовательного соединения\t= ", 77,
                                            " Реактивная часть последовательного соединения\t= ", 78};
inline constexpr FormPrompts parallel_prompts{89, " Активная часть параллельного соединения\t= ", 90,
                                              " Реактивная часть параллельного соединения\t= ", 91};
