#ifndef VEXA_PARSER_SMT2_LEXER_H_INCLUDED
#define VEXA_PARSER_SMT2_LEXER_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "printer/smt2/token.h"

namespace vexa::parser::smt2 {

/**
 * The SMT-LIB v2 lexer. Reads its input through a buffer of configurable
 * size with one character of look-ahead, keeps line and column coordinates
 * and reports the first lexical error as "<invalid token>" with a message
 * and the coordinate of the offending character. Every symbol comes back as
 * "<symbol token>" and every keyword as "<attribute token>"; the parser maps
 * their texts to specific tokens.
 */
class Lexer {
 public:
  /** A character position; line and column count from 1, columns in bytes. */
  struct Coordinate {
    uint64_t line = 0;
    uint64_t col = 0;
  };

  Lexer();

  /** Starts reading `input` from (1, 1); the error text is kept. */
  void init(std::istream *input);
  /** Replaces the read buffer by one of `size` bytes (at least one). */
  void configure_buffer(size_t size);

  /** Scans and returns the next token. */
  Token next_token();
  /** The next input byte (0 to 255); -1 at the end of the input or after a
   * read error. */
  int next_char();

  bool error() const { return !d_error.empty(); }
  const std::string &error_msg() const { return d_error; }

  /** The text of the current token, NUL-terminated. */
  const char *token() const { return d_token.data(); }
  /** Coordinate of the current token, or of the offending character after
   * an error. */
  const Coordinate &coo() const { return d_coo; }
  /** Coordinate of the previous token. */
  const Coordinate &last_coo() const { return d_last_coo; }

  /** True when every character of `s` is a simple-symbol character. */
  static bool is_valid_symbol(const std::string &s);
  /** True when `s` is enclosed in bars with no bar or backslash inside. */
  static bool is_valid_quoted_symbol(const std::string &s);

  /** "character '<c>'", or "(non-printable) character (code <n>)". */
  static std::string err_char(int c);
  /** Records a lexical error at the offending character `c`; returns
   * "<invalid token>". */
  Token error(int c, const std::string &msg);

 private:
  static constexpr int END_OF_INPUT = -1;

  Token next_token_aux();
  void refill();
  /** Puts the last character read back. */
  void save_char(int c);
  void push_char(int c);
  static bool has_class(int c, uint8_t bits);

  uint64_t d_buf_size = 1024;
  uint64_t d_buf_idx = 0;
  /** Number of bytes of the last read; the buffer's end of valid input. */
  uint64_t d_buf_end = 0;
  /** The stream delivers no more bytes (end of file or a read error). */
  bool d_input_done = false;
  /** The stream failed while reading. */
  bool d_read_failed = false;
  /** The current scan met the end of the input. */
  bool d_hit_end = false;
  std::istream *d_input = nullptr;
  Coordinate d_coo{1, 1};
  Coordinate d_cur_coo{1, 1};
  Coordinate d_last_coo{1, 1};
  uint64_t d_last_nl_col = 1;
  std::vector<char> d_token;
  std::vector<char> d_buffer;
  bool d_saved = false;
  std::string d_error;
};

}  // namespace vexa::parser::smt2

#endif
