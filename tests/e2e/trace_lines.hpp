// Reading the stack trace that a report writes, in either form.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/transcript.hpp"
#include "tests/support/run_program.hpp"

namespace trace_lines {

struct Frame {
  int number;
  std::string function;  // empty in the address-only form
  std::string file;      // empty without an "at" line
  int line = 0;
};

// The frames of a trace that starts at `lines[first]`, numbered from 0;
// fails the test on a line that is not part of a trace.
inline std::vector<Frame> frames_of(const std::vector<std::string>& lines, std::size_t first) {
  static const std::regex symbolic("#(\\d+)  0x[0-9a-f]+ in (.+)\n");
  static const std::regex address_only("#(\\d+)  0x[0-9a-f]+\n");
  static const std::regex at_line("\tat (.+):(\\d+)\n");
  std::vector<Frame> frames;
  std::smatch m;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (std::regex_match(lines[i], m, symbolic)) {
      frames.push_back({std::stoi(m[1]), m[2], ""});
    } else if (std::regex_match(lines[i], m, address_only)) {
      frames.push_back({std::stoi(m[1]), "", ""});
    } else if (std::regex_match(lines[i], m, at_line) && !frames.empty()) {
      frames.back().file = m[1];
      frames.back().line = std::stoi(m[2]);
    } else {
      ADD_FAILURE() << "not a trace line: " << testing::PrintToString(lines[i]);
    }
  }
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].number, static_cast<int>(i));
  return frames;
}

// Where the frames of a trace that starts at `lines[first]` begin: after the
// problem lines ("\nCould not print backtrace: ...\n") that come first,
// whose number goes to `problems`.
inline std::size_t after_problem_lines(const std::vector<std::string>& lines, std::size_t first, int& problems) {
  problems = 0;
  while (first + 1 < lines.size() && lines[first] == "\n" &&
         lines[first + 1].rfind("Could not print backtrace: ", 0) == 0) {
    ++problems;
    first += 2;
  }
  return first;
}

// The head of a fatal-signal report from `lines[at]` on: an empty line, the
// signal's line (`report` is its name and its description), an empty line
// and the trace's header.
inline void expect_signal_head(const std::vector<std::string>& lines, std::size_t at, const std::string& report) {
  ASSERT_GE(lines.size(), at + 4);
  EXPECT_EQ(lines[at], "\n");
  EXPECT_EQ(lines[at + 1], "Program received signal " + report + ".\n");
  EXPECT_EQ(lines[at + 2], "\n");
  EXPECT_EQ(lines[at + 3], "Backtrace for this error:\n");
}

// The head of a report that ends the program with a stack trace: its two
// lines (the locus and the message of an error termination, or the two
// lines of an operating-system error), an empty line and the trace's header.
inline void expect_termination_head(const std::vector<std::string>& lines, const std::string& first,
                                    const std::string& second) {
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1], second);
  EXPECT_EQ(lines[2], "\n");
  EXPECT_EQ(lines[3], "Error termination. Backtrace:\n");
}

// The function names of the frames ("" for an address-only frame).
inline std::vector<std::string> functions_of(const std::vector<Frame>& frames) {
  std::vector<std::string> functions;
  for (const Frame& frame : frames) functions.push_back(frame.function);
  return functions;
}

// The number of the first line of a source file of the project that
// contains `text`, or 0.
inline int source_line_of(const std::string& file, const std::string& text) {
  std::ifstream source(VELMOK_SOURCE_DIR "/" + file);
  std::string line;
  for (int number = 1; std::getline(source, line); ++number)
    if (line.find(text) != std::string::npos) return number;
  ADD_FAILURE() << text << " is not in " << file;
  return 0;
}

// Standard output and standard error in one regular file, for the input
// "1\n": the clearings reach the file at once, the report follows, and the
// records that waited in standard output's buffer come last, written by the
// shutdown, as the Linux program writes them.
inline void expect_report_before_buffered_records(const std::string& file) {
  using namespace transcript;
  std::string head = clear + clear + "At line 13 of file velmok (unit = 5, file = 'stdin')\n" +
                     "Fortran runtime error: End of file\n\nError termination. Backtrace:\n";
  ASSERT_EQ(file.substr(0, head.size()), head);
  std::string tail = record(title) + nl + record(question) + record(item1) + record(item2) + nl + menu_prompt +
                     hint_lines() + series_active;
  ASSERT_GE(file.size(), head.size() + tail.size());
  EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
  std::vector<std::string> lines = testing_support::lines_of(file.substr(head.size(), file.size() - head.size() - tail.size()));
  EXPECT_FALSE(frames_of(lines, 0).empty()) << file;
}

}  // namespace trace_lines
