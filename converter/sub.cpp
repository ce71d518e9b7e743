#include "converter/sub.hpp"

#include <cstdint>
#include <string_view>

#include "console/io.hpp"
#include "converter/source.hpp"

namespace sub {

extern "C" std::int32_t chislointeger() {
  static std::int32_t ierror;
  // A line that assigns nothing (a null value) gives 0, which brings the menu back.
  std::int32_t result = 0;
  for (;;) {
    ierror = 0;
    console::StatementBlock read{.file = source_file, .line = 25, .unit = console::keyboard_unit, .iostat = &ierror};
    console::st_read(read);
    console::transfer_integer(read, &result);
    console::st_read_done(read);
    // A bad value draws the message and a new read; the end of the input ends the program.
    MenuRead next = after_menu_read(ierror);
    if (next == MenuRead::take) return result;
    if (next == MenuRead::end_program) console::terminate_statement(read);

    constexpr std::string_view retry = " Введен неверный символ, введите повторно...";
    console::StatementBlock write{.file = source_file, .line = 27, .unit = console::display_unit};
    console::st_write(write);
    console::transfer_character_write(write, retry.data(), retry.size());
    console::st_write_done(write);
  }
}

extern "C" float chislo() {
  char buffer[12];
  // A line that assigns nothing (a null value) gives 0.0, which the entry test refuses.
  float result = 0.0f;

  constexpr std::string_view text_field = "(A)";
  console::StatementBlock line{.file = source_file, .line = 13, .unit = console::keyboard_unit,
                               .format = text_field.data(), .format_length = text_field.size()};
  console::st_read(line);
  console::transfer_character(line, buffer, sizeof buffer);
  console::st_read_done(line);

  // A typed decimal comma stands for the point.
  first_comma_to_point(buffer, sizeof buffer);

  console::StatementBlock value{.file = source_file, .line = 16, .internal = buffer, .internal_length = sizeof buffer};
  console::st_read(value);
  console::transfer_real(value, &result);
  console::st_read_done(value);
  return result;
}

}  // namespace sub
