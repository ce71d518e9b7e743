/* The baseline of the session benchmark: velmok's dialogue over the
 * sessions that the benchmark generates, cut down to its system calls.  It
 * makes the write() calls that velmok makes (one per record or prompt, the
 * same bytes) and its read() calls (chunks of up to 80 bytes, asked for when
 * the next line is needed), in the same order, and nothing else: it scans
 * nothing but line ends, computes nothing (a pass of either kind writes its
 * results as they are), clears no screen and allocates nothing.
 *
 * The generated passes are of two kinds, told apart by the menu line: 1 with
 * the series form 3 + j4, 2 with the parallel form 100 || j50.  An answer
 * that begins with y starts the next pass; any other ends the session. */
#include <stddef.h>
#include <unistd.h>

static char input[80];
static size_t position, fill;

/* Takes the next line, its LF included: returns its first byte, or -1 at
 * the end of input. */
static int take_line(void) {
  int first = -1;
  for (;;) {
    if (position == fill) {
      ssize_t count = read(0, input, sizeof input);
      if (count <= 0) return -1;
      position = 0;
      fill = (size_t)count;
    }
    unsigned char c = (unsigned char)input[position++];
    if (first < 0) first = c;
    if (c == '\n') return first;
  }
}

/* A text and its length in bytes, without the terminating zero. */
struct text {
  const char* bytes;
  size_t length;
};
#define TEXT(literal) \
  { literal, sizeof literal - 1 }

static void put(struct text text) {
  ssize_t written = write(1, text.bytes, text.length);
  (void)written;
}

/* What differs between the two kinds of pass: the prompts and the results. */
struct form {
  struct text active, reactive, active_result, reactive_result;
};
static const struct form series = {
    TEXT(" Активная часть последовательного соединения\t= "),
    TEXT(" Реактивная часть последовательного соединения\t= "),
    TEXT(" Активная часть Z\t=           8.333\n"),
    TEXT(" Реактивная часть Z\t=           6.250j\n"),
};
static const struct form parallel = {
    TEXT(" Активная часть параллельного соединения\t= "),
    TEXT(" Реактивная часть параллельного соединения\t= "),
    TEXT(" Активная часть Z\t=          20.000\n"),
    TEXT(" Реактивная часть Z\t=          40.000j\n"),
};

static const struct text empty = TEXT("\n");

int main(void) {
  for (;;) {
    put((struct text)TEXT(" Программа эквивалентного преобр-я комплексного сопротивления\n"));
    put(empty);
    put((struct text)TEXT("  Вы хотите преобразовать:\n"));
    put((struct text)TEXT("  1. последовательное сопротивление в эквивалентное параллельное\n"));
    put((struct text)TEXT("  2. параллельное сопротивление в эквивалентное последовательное\n"));
    put(empty);
    put((struct text)TEXT("     Нажмите клавишу 1 или 2:  "));
    const struct form* form = take_line() == '1' ? &series : &parallel;
    put(empty);
    put((struct text)TEXT(" Реактивная часть емкостного характера вводится со знаком минус\n"));
    put(empty);
    put(form->active);
    take_line();
    put(form->reactive);
    take_line();
    put(empty);
    put((struct text)TEXT(" Результат преобразования:\n"));
    put(form->active_result);
    put(form->reactive_result);
    put(empty);
    put((struct text)TEXT(" Рассчитать повторно? (Y/N) "));
    if (take_line() != 'y') return 0;
  }
}
