#ifndef VEXA_PARSER_BTOR2_LEXER_H_INCLUDED
#define VEXA_PARSER_BTOR2_LEXER_H_INCLUDED

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <unordered_map>
#include <vector>

#include "parser/btor2/token.h"

namespace vexa::parser::btor2 {

/**
 * The BTOR2 lexer. The parser says with every request which kind of token
 * it expects: a binary, decimal or hexadecimal number, or (any other token)
 * a symbol, which is looked up among the keywords. Line feeds are white
 * space here; the parser finds line ends itself through next_char() and
 * save_char(). Errors come back as "<invalid token>" with one message.
 */
class Lexer {
 public:
  /** A character position; line and column count from 1. */
  struct Coordinate {
    uint64_t line = 0;
    uint64_t col = 0;
  };

  /** Codes 33 to 126 in ascending order, then space, tab, CR and LF. */
  inline static const std::string s_printable_ascii_chars = [] {
    std::string chars;
    for (char c = 33; c <= 126; ++c) {
      chars.push_back(c);
    }
    return chars + " \t\r\n";
  }();
  inline static const std::string s_letter_chars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  inline static const std::string s_number_chars = "-0123456789";
  /** Every printable punctuation character except ',' and ';'. */
  inline static const std::string s_extra_symbol_chars =
      "!\"#$%&'()*+-./:<=>?@[\\]^_`{|}~";
  /** The 71 keywords and their tokens. */
  inline static const std::unordered_map<std::string, Token> d_str2token = [] {
    std::unordered_map<std::string, Token> map;
    for (uint32_t t = static_cast<uint32_t>(FIRST_KEYWORD);
         t <= static_cast<uint32_t>(LAST_KEYWORD); ++t) {
      map.emplace(std::to_string(static_cast<Token>(t)), static_cast<Token>(t));
    }
    return map;
  }();

  Lexer();

  /** Starts reading `input` from (1, 1); token text and error are kept. */
  void init(std::istream *input);

  /**
   * Reads the next token in the mode that `expected` selects: NUMBER_BIN,
   * NUMBER_DEC, NUMBER_HEX, or any other value for a symbol or keyword.
   */
  Token next_token(Token expected);

  /** The text of the last token, NUL-terminated. */
  const char *token() const { return d_token.data(); }
  /** Coordinate of the last token, or of the offending character after an
   * error. */
  const Coordinate &coo() const { return d_coo; }
  /** Coordinate of the token before the last one. */
  const Coordinate &last_coo() const { return d_last_coo; }

  bool error() const { return !d_error.empty(); }
  const std::string &error_msg() const { return d_error; }

  /** The next character; -1 at the end of input and for a NUL byte. */
  int32_t next_char();
  /** Puts the character just read back; the next read returns it. */
  void save_char(int32_t ch);

  /** "character '<ch>'". */
  static std::string err_char(int32_t ch);

 private:
  static constexpr int32_t END_OF_INPUT = -1;
  static constexpr uint8_t NUMBER = 1;
  static constexpr uint8_t SYMBOL = 8;

  Token next_token_aux(Token expected);
  Token error(int32_t ch, const std::string &msg);
  void init_char_classes();
  bool has_class(int32_t ch, uint8_t bits) const {
    return ch >= 0 && ch < 256 && (d_char_classes[ch] & bits) != 0;
  }
  void clear_token();
  void push_char(int32_t ch);

  std::istream *d_in = nullptr;
  std::array<uint8_t, 256> d_char_classes{};
  Coordinate d_coo{1, 1};
  Coordinate d_cur_coo{1, 1};
  Coordinate d_last_coo{1, 1};
  uint64_t d_last_coo_nl_col = 1;
  std::vector<char> d_token;
  bool d_saved = false;
  int32_t d_saved_char = 0;
  std::string d_error;
};

}  // namespace vexa::parser::btor2

#endif
