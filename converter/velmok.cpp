#include "converter/velmok.hpp"

#include <cmath>
#include <complex>
#include <cstdint>
#include <string_view>

#include "console/io.hpp"
#include "converter/conversion.hpp"
#include "converter/forms.hpp"
#include "converter/screen.hpp"
#include "converter/source.hpp"
#include "converter/sub.hpp"
#include "runtime/rt.hpp"

// Internal linkage: a stack trace shows their plain names.

static void write_text(std::int32_t line, std::string_view text) {
  console::StatementBlock io{.file = source_file, .line = line, .unit = console::display_unit};
  console::st_write(io);
  console::transfer_character_write(io, text.data(), text.size());
  console::st_write_done(io);
}

static void write_empty(std::int32_t line) {
  console::StatementBlock io{.file = source_file, .line = line, .unit = console::display_unit};
  console::st_write(io);
  console::st_write_done(io);
}

static void write_prompt(std::int32_t line, std::string_view text) {
  constexpr std::string_view format = "(a, $)";
  console::StatementBlock io{.file = source_file, .line = line, .unit = console::display_unit, .format = format.data(),
                             .format_length = format.size()};
  console::st_write(io);
  console::transfer_character_write(io, text.data(), text.size());
  console::st_write_done(io);
}

static void write_result(std::int32_t line, std::string_view format, std::string_view text, float value) {
  console::StatementBlock io{.file = source_file, .line = line, .unit = console::display_unit, .format = format.data(),
                             .format_length = format.size()};
  console::st_write(io);
  console::transfer_character_write(io, text.data(), text.size());
  console::transfer_real_write(io, &value);
  console::st_write_done(io);
}

static void clear() { clear_screen(rt::platform::clear_command.data(), rt::platform::clear_command.size()); }

// The shorter text counts as padded with blanks.
static bool same_text(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != (i < b.size() ? b[i] : ' ')) return false;
  return true;
}

static std::int32_t s = 1;
static std::int32_t l = 1;
// Kept from pass to pass; blank at first, so an empty first answer ends the dialogue.
static char answer[3] = {' ', ' ', ' '};

extern "C" void velmok() {
  std::int32_t choice = 0;
  float r, x, rp, xp;
  std::complex<float> z;

  while (s == 1) {
    clear();
    r = x = rp = xp = 0.0f;

    while (l == 1) {
      clear();
      write_text(57, "Программа эквивалентного преобр-я комплексного сопротивления");
      write_empty(58);
      write_text(59, " Вы хотите преобразовать:");
      write_text(60, " 1. последовательное сопротивление в эквивалентное параллельное");
      write_text(61, " 2. параллельное сопротивление в эквивалентное последовательное");
      write_empty(62);
      write_prompt(63, "     Нажмите клавишу 1 или 2:  ");
      choice = sub::chislointeger();
      if (choice == 1 || choice == 2) l = 0;
    }
    l = 1;

    write_empty(68);
    write_text(69, "Реактивная часть емкостного характера вводится со знаком минус");
    write_empty(70);

    const FormPrompts& form = choice == 1 ? series_prompts : parallel_prompts;
    float& active = choice == 1 ? r : rp;
    float& reactive = choice == 1 ? x : xp;
    while (active < threshold || std::fabs(reactive) < threshold) {
      write_prompt(form.active_line, form.active);
      active = sub::chislo();
      write_prompt(form.reactive_line, form.reactive);
      reactive = sub::chislo();
      write_empty(form.end_line);
    }
    if (choice == 1) {
      series_to_parallel(r, x, &rp, &xp);
      z = {rp, xp};
    } else {
      parallel_to_series(&rp, &xp, &r, &x);
      z = {r, x};
    }

    write_text(103, "Результат преобразования:");
    write_result(104, "(a, f15.3)", " Активная часть Z\t= ", z.real());
    write_result(105, "(a, f15.3, \"j\")", " Реактивная часть Z\t= ", z.imag());
    write_empty(107);

    write_prompt(108, " Рассчитать повторно? (Y/N) ");
    console::StatementBlock read{.file = source_file, .line = 108, .unit = console::keyboard_unit};
    console::st_read(read);
    console::transfer_character(read, answer, sizeof answer);
    console::st_read_done(read);

    std::string_view given(answer, sizeof answer);
    s = same_text(given, "Y") || same_text(given, "y") || same_text(given, "Н") || same_text(given, "н") ? 1 : 0;
  }
  clear();
}
