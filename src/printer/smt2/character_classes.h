#ifndef VEXA_PRINTER_SMT2_CHARACTER_CLASSES_H_INCLUDED
#define VEXA_PRINTER_SMT2_CHARACTER_CLASSES_H_INCLUDED

#include <array>
#include <cstdint>
#include <string>

namespace vexa::parser::smt2 {

/**
 * The character classes of the SMT-LIB v2 lexer (kept with the printer,
 * which quotes symbols by them, as are the tokens): one byte of class bits per
 * unsigned character value. Control characters other than tab, newline and
 * carriage return, 0x7f and every byte of 0x80 or more have no bit.
 */
class CharacterClasses {
 public:
  using Table = std::array<uint8_t, 256>;

  static constexpr uint8_t DECIMAL_DIGIT = 0x01;
  static constexpr uint8_t HEXADECIMAL_DIGIT = 0x02;
  /** Characters allowed inside a string literal. */
  static constexpr uint8_t STRING = 0x04;
  /** Characters of simple symbols. */
  static constexpr uint8_t SYMBOL = 0x08;
  /** Characters allowed between the bars of a quoted symbol. */
  static constexpr uint8_t QUOTED_SYMBOL = 0x10;
  /** Characters after the colon of a keyword. */
  static constexpr uint8_t KEYWORD = 0x20;

  /** The table, indexed by the unsigned character value. */
  static const Table &get();

  /** True when every character of `s` is a simple-symbol character. */
  static bool is_valid_symbol(const std::string &s);
  /** True when `s` is enclosed in bars with no bar or backslash inside. */
  static bool is_valid_quoted_symbol(const std::string &s);
};

}  // namespace vexa::parser::smt2

#endif
