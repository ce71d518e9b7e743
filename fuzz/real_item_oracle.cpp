#include "fuzz/real_item_oracle.hpp"

#include <string>

#include "tests/support/exact_decimal.hpp"

namespace fuzz_oracle {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_separator(char c) { return is_blank(c) || c == ',' || c == ';' || c == '/'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_folded(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (lower(text[i]) != lower_word[i]) return false;
  return true;
}

// A value with its sign, or a failure.
RealItem signed_value(std::string_view token) {
  bool negative = !token.empty() && token[0] == '-';
  if (!token.empty() && (token[0] == '-' || token[0] == '+')) token.remove_prefix(1);
  std::uint32_t sign = negative ? 0x80000000u : 0;
  if (equal_folded(token, "inf") || equal_folded(token, "infinity")) return {RealItem::value, 0x7F800000u | sign};
  if (token.size() >= 3 && equal_folded(token.substr(0, 3), "nan")) {
    std::string_view rest = token.substr(3);
    bool bare = rest.empty();
    bool parenthesised = rest.size() >= 2 && rest.front() == '(' && rest.find(')') == rest.size() - 1;
    if (bare || parenthesised) return {RealItem::value, 0x7FC00000u | sign};
    return {RealItem::fails};
  }
  // Digits with at most one point, then an exponent: a letter, an optional
  // sign and digits, or a sign and digits.
  std::string text;
  std::size_t i = 0;
  bool point = false, digit = false;
  for (; i < token.size(); ++i) {
    char c = token[i];
    if (is_digit(c)) {
      digit = true;
    } else if (c == '.') {
      if (point) return {RealItem::fails};
      point = true;
    } else {
      break;
    }
    text += c;
  }
  if (i == 0) return {RealItem::fails};  // neither a digit nor a point first
  if (i < token.size()) {
    char c = lower(token[i]);
    if (c == 'e' || c == 'd' || c == 'q') ++i;
    else if (c != '+' && c != '-') return {RealItem::fails};
    text += 'e';
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) text += token[i++];
    if (i == token.size()) return {RealItem::fails};
    for (; i < token.size(); ++i) {
      if (!is_digit(token[i])) return {RealItem::fails};
      text += token[i];
    }
  }
  if (!digit) return {RealItem::fails};
  return {RealItem::value, reference::nearest_binary32_bits(text) | sign};
}

}  // namespace

RealItem real_item(std::string_view record) {
  std::size_t start = 0;
  while (start < record.size() && is_blank(record[start])) ++start;
  if (start == record.size()) return {RealItem::fails};  // the line end, then the end of the record
  std::size_t end = start;
  while (end < record.size() && !is_separator(record[end])) ++end;
  std::string_view token = record.substr(start, end - start);
  if (token.empty()) return {RealItem::null_value};  // a comma, semicolon or slash first
  // Digits and a star first: a repeat count.
  std::size_t digits = 0;
  while (digits < token.size() && is_digit(token[digits])) ++digits;
  if (digits > 0 && digits < token.size() && token[digits] == '*') {
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < digits && count <= 200'000'000; ++i) count = count * 10 + (token[i] - '0');
    if (count == 0 || count > 200'000'000) return {RealItem::fails};
    token.remove_prefix(digits + 1);
    if (token.empty()) return {RealItem::null_value};
  }
  return signed_value(token);
}

bool is_plain_number(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  std::size_t i = 0;
  bool point = false, digit = false;
  for (; i < text.size() && (is_digit(text[i]) || (text[i] == '.' && !point)); ++i) {
    if (text[i] == '.') point = true;
    else digit = true;
  }
  if (!digit) return false;
  if (i == text.size()) return true;
  if (text[i] != 'e' && text[i] != 'E') return false;
  if (++i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (!is_digit(text[i])) return false;
  return true;
}

}  // namespace fuzz_oracle
