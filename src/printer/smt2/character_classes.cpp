/*
 * Computes a table of character-class bits at compile time and hands it out through get().
 * is_valid_symbol tests characters against that table, while is_valid_quoted_symbol checks only
 * the bars and the two excluded characters, without consulting it.
 */
#include "printer/smt2/character_classes.h"

namespace vexa::parser::smt2 {

namespace {

constexpr const char s_decimal_digits[] = "0123456789";
constexpr const char s_hexadecimal_digits[] = "0123456789abcdefABCDEF";
constexpr const char s_letters[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char s_symbol_punctuation[] = "~!@$%^&*_-+=<>.?/";

// Bits are ORed in because the sets overlap: '7' ends with all six bits (0x3f), 'a' lacks only the
// decimal bit (0x3e), and 'g' lacks both digit bits (0x3c).
constexpr void add(CharacterClasses::Table &table,
                   const char *chars,
                   uint8_t bits) {
  for (; *chars; ++chars) {
    table[static_cast<unsigned char>(*chars)] |= bits;
  }
}

constexpr CharacterClasses::Table make_table() {
  CharacterClasses::Table table{};
  add(table, s_decimal_digits, CharacterClasses::DECIMAL_DIGIT);
  add(table, s_hexadecimal_digits, CharacterClasses::HEXADECIMAL_DIGIT);

  constexpr uint8_t symbol_bits =
      CharacterClasses::SYMBOL | CharacterClasses::KEYWORD;
  add(table, s_letters, symbol_bits);
  add(table, s_decimal_digits, symbol_bits);
  add(table, s_symbol_punctuation, symbol_bits);

  // Printable characters and the three white-space controls may appear in
  // strings; quoted symbols exclude the bar and the backslash.
  for (int c = 0x20; c <= 0x7e; ++c) {
    table[c] |= CharacterClasses::STRING;
    if (c != '|' && c != '\\') {
      table[c] |= CharacterClasses::QUOTED_SYMBOL;
    }
  }
  for (char c : {'\t', '\n', '\r'}) {
    table[static_cast<unsigned char>(c)] |=
        CharacterClasses::STRING | CharacterClasses::QUOTED_SYMBOL;
  }
  return table;
}

constexpr CharacterClasses::Table s_table = make_table();

}  // namespace

const CharacterClasses::Table &CharacterClasses::get() {
  return s_table;
}

bool CharacterClasses::is_valid_symbol(const std::string &s) {
  // An empty string passes, and so does a leading digit, so callers that care must test for these
  // themselves.
  const Table &classes = get();
  for (char c : s) {
    if (!(classes[static_cast<unsigned char>(c)] & SYMBOL)) {
      return false;
    }
  }
  return true;
}

bool CharacterClasses::is_valid_quoted_symbol(const std::string &s) {
  // The size test rejects a lone "|", whose single bar would count as both front and back.
  if (s.size() < 2 || s.front() != '|' || s.back() != '|') {
    return false;
  }
  for (size_t i = 1, n = s.size() - 1; i < n; ++i) {
    if (s[i] == '|' || s[i] == '\\') {
      return false;
    }
  }
  return true;
}

}  // namespace vexa::parser::smt2
