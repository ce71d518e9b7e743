// The screens of the dialogue, built piece by piece, as velmok writes them
// with its input coming from a pipe or a file: nothing ends a prompt's line
// but the next record.
#pragma once

#include <string>

namespace transcript {

#ifdef VELMOK_EXPECT_WINDOWS
// What the stub command interpreter writes when it is asked to run cls.
inline const std::string clear = "<cls>";
inline const std::string nl = "\r\n";
#elif defined(VELMOK_EXPECT_WASM)
// What the WebAssembly program writes where it clears the screen, as clear
// does for an xterm.
inline const std::string clear = "\x1b[H\x1b[2J\x1b[3J";
inline const std::string nl = "\n";
#else
// What the stub clearing command writes where the screen is cleared.
inline const std::string clear = "<CLEAR>";
inline const std::string nl = "\n";
#endif

inline const std::string title = "Программа эквивалентного преобр-я комплексного сопротивления";
inline const std::string question = " Вы хотите преобразовать:";
inline const std::string item1 = " 1. последовательное сопротивление в эквивалентное параллельное";
inline const std::string item2 = " 2. параллельное сопротивление в эквивалентное последовательное";
inline const std::string menu_prompt = "     Нажмите клавишу 1 или 2:  ";
inline const std::string retry = " Введен неверный символ, введите повторно...";
inline const std::string hint = "Реактивная часть емкостного характера вводится со знаком минус";
inline const std::string series_active = " Активная часть последовательного соединения\t= ";
inline const std::string series_reactive = " Реактивная часть последовательного соединения\t= ";
inline const std::string parallel_active = " Активная часть параллельного соединения\t= ";
inline const std::string parallel_reactive = " Реактивная часть параллельного соединения\t= ";
inline const std::string heading = "Результат преобразования:";
inline const std::string active_z = " Активная часть Z\t= ";
inline const std::string reactive_z = " Реактивная часть Z\t= ";
inline const std::string repeat_question = " Рассчитать повторно? (Y/N) ";

// A free-form record: a blank, the text, the record end.
inline std::string record(const std::string& text) { return " " + text + nl; }

// One menu cycle: a cleared screen, the menu and its prompt.
inline std::string menu() {
  return clear + record(title) + nl + record(question) + record(item1) + record(item2) + nl + menu_prompt;
}

// The start of a pass: the screen is cleared, then the first menu cycle clears it again.
inline std::string pass_start() { return clear + menu(); }

inline std::string hint_lines() { return nl + record(hint) + nl; }

inline std::string series_prompts() { return series_active + series_reactive + nl; }
inline std::string parallel_prompts() { return parallel_active + parallel_reactive + nl; }

// The result records; each field is the 15 bytes of the fixed-point field.
inline std::string results(const std::string& active_field, const std::string& reactive_field) {
  return record(heading) + active_z + active_field + nl + reactive_z + reactive_field + "j" + nl + nl +
         repeat_question;
}

// A value right-aligned in a 15-byte field.
inline std::string field(const std::string& digits) { return std::string(15 - digits.size(), ' ') + digits; }

// The part of a pass after its menu: the hint, the two prompts of a form
// and the results, given by the digits of their fields.
inline std::string series(const std::string& active, const std::string& reactive) {
  return hint_lines() + series_prompts() + results(field(active), field(reactive));
}
inline std::string parallel(const std::string& active, const std::string& reactive) {
  return hint_lines() + parallel_prompts() + results(field(active), field(reactive));
}

// A transcript in which no clearing writes anything.
inline std::string without_clearing(const std::string& transcript) {
  std::string result;
  for (std::size_t at = 0; at < transcript.size();) {
    if (transcript.compare(at, clear.size(), clear) == 0) at += clear.size();
    else result += transcript[at++];
  }
  return result;
}

// The end of the run: the screen is cleared once more.
inline std::string end() { return clear; }

}  // namespace transcript
