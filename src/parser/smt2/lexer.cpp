/*
 * Cuts a byte stream into SMT-LIB tokens. next_token() notes the previous coordinate, lets
 * next_token_aux() pick a branch by the first character that is neither blank nor comment, and
 * turns the result into an error if the stream broke off meanwhile. Bytes come from next_char(),
 * which refills the buffer when it runs empty; a token that ends where a foreign character begins
 * puts that character back with save_char(). The scan functions share the buffer index, the
 * running coordinate d_cur_coo and the text in d_token, so init() has to come before the first
 * scan of an input.
 */
#include "parser/smt2/lexer.h"

#include "printer/smt2/character_classes.h"

namespace vexa::parser::smt2 {

Lexer::Lexer() : d_token(1, '\0'), d_buffer(d_buf_size, 0) {}

void Lexer::init(std::istream *input) {
  d_input = input;
  d_saved = false;
  d_buf_idx = d_buf_end = 0;
  d_input_done = false;
  d_read_failed = false;
  d_coo = d_cur_coo = d_last_coo = Coordinate{1, 1};
  d_last_nl_col = 1;
}

void Lexer::configure_buffer(size_t size) {
  // A buffer without room for a single byte could never be refilled.
  if (size == 0) {
    size = 1;
  }
  d_buf_size = size;
  // Bytes read but not yet scanned are dropped, so the size has to be chosen before an input is
  // started, not in the middle of one.
  d_buf_idx = d_buf_end = 0;
  d_buffer.assign(size, 0);
}

bool Lexer::is_valid_symbol(const std::string &s) {
  return CharacterClasses::is_valid_symbol(s);
}

bool Lexer::is_valid_quoted_symbol(const std::string &s) {
  return CharacterClasses::is_valid_quoted_symbol(s);
}

std::string Lexer::err_char(int c) {
  // By its code otherwise: a NUL byte would end the message, a newline
  // would split the line of the error response.
  if (c >= 0x20 && c <= 0x7e) {
    return std::string("character '") + static_cast<char>(c) + "'";
  }
  return "(non-printable) character (code " +
         std::to_string(static_cast<unsigned char>(c)) + ")";
}

Token Lexer::next_token() {
  d_last_coo = d_coo;
  d_hit_end = false;
  Token token = next_token_aux();
  // An input that broke off is no end of file, and a token that ran into
  // the break may be cut short.
  if (d_read_failed && d_hit_end) {
    d_token.clear();
    d_token.push_back('\0');
    d_coo = d_cur_coo;
    d_error = "failed to read input";
    return Token::INVALID;
  }
  return token;
}

void Lexer::refill() {
  size_t n = 0;
  if (d_input != nullptr) {
    // Waits until the whole buffer is filled or the stream ends, which is why interactive input
    // needs a buffer of one byte.
    d_input->read(d_buffer.data(), static_cast<std::streamsize>(d_buf_size));
    n = static_cast<size_t>(d_input->gcount());
    if (d_input->bad()) {
      d_read_failed = true;
    }
  }
  // A short read means end of file or a stream that will never deliver
  // more; the bytes that did arrive are still input.
  if (n < d_buf_size || d_input == nullptr) {
    d_input_done = true;
  }
  d_buf_idx = 0;
  d_buf_end = n;
}

int Lexer::next_char() {
  if (d_buf_idx == d_buf_end) {
    if (!d_input_done) {
      refill();
    }
    if (d_buf_idx == d_buf_end) {
      d_saved = false;
      d_hit_end = true;
      return END_OF_INPUT;
    }
  }
  // Without the cast, byte 0xff could become -1 where char is signed, and would read as
  // END_OF_INPUT.
  int c = static_cast<unsigned char>(d_buffer[d_buf_idx++]);
  d_saved = false;
  if (c == '\n') {
    d_cur_coo.line += 1;
    d_last_nl_col = d_cur_coo.col;
    d_cur_coo.col = 1;
  } else {
    d_cur_coo.col += 1;
  }
  return c;
}

void Lexer::save_char(int c) {
  // The end of input is not in the buffer; it is simply met again.
  if (c == END_OF_INPUT) {
    d_saved = true;
    return;
  }
  if (d_buf_idx == 0) {
    return;
  }
  d_buf_idx -= 1;
  d_saved = true;
  // Going back over a newline needs the column it stood in, which the count has already left: a
  // newline at (3, 8) moved on to (4, 1) and returns to (3, 8). One column is remembered, enough
  // for one character.
  if (c == '\n') {
    d_cur_coo.line -= 1;
    d_cur_coo.col = d_last_nl_col;
  } else {
    d_cur_coo.col -= 1;
  }
}

void Lexer::push_char(int c) {
  // The closing NUL is overwritten and added again, so token() is a valid C string after each step
  // and d_token.size() is the text length plus one.
  d_token.back() = static_cast<char>(c);
  d_token.push_back('\0');
}

bool Lexer::has_class(int c, uint8_t bits) {
  // The range test also turns END_OF_INPUT away, so the loops over a character class stop at the
  // end of input without a test of their own.
  return c >= 0 && c <= 0xff && (CharacterClasses::get()[c] & bits) != 0;
}

Token Lexer::error(int c, const std::string &msg) {
  // Putting the character back moves d_cur_coo onto it, which gives the error its position;
  // d_saved prevents doing so twice.
  if (!d_saved) {
    save_char(c);
  }
  d_coo = d_cur_coo;
  d_error = msg;
  return Token::INVALID;
}

Token Lexer::next_token_aux() {
  d_token.clear();
  d_token.push_back('\0');

  int c;
  for (;;) {
    d_coo = d_cur_coo;
    c = next_char();
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      continue;
    }
    if (c == ';') {
      // A comment may end the input without a final newline.
      do {
        c = next_char();
      } while (c != '\n' && c != END_OF_INPUT);
      if (c == END_OF_INPUT) {
        break;
      }
      continue;
    }
    break;
  }

  if (c == END_OF_INPUT) {
    d_coo = d_cur_coo;
    return Token::ENDOFFILE;
  }

  // Returns without look-ahead, so the ')' that closes a command completes it before another byte
  // is asked for.
  if (c == '(' || c == ')') {
    push_char(c);
    return c == '(' ? Token::LPAR : Token::RPAR;
  }

  if (c == '|') {
    push_char(c);
    do {
      c = next_char();
      if (c == END_OF_INPUT) {
        return error(c, "unexpected end of file in quoted symbol");
      }
      // The token text ends at a NUL: |a<NUL>b| and |a<NUL>c| would both
      // read as the symbol |a.
      if (c == 0) {
        return error(c, "illegal " + err_char(c) + " in quoted symbol");
      }
      push_char(c);
    } while (c != '|');
    return Token::SYMBOL;
  }

  if (c == ':') {
    push_char(c);
    c = next_char();
    if (c == END_OF_INPUT) {
      return error(c, "unexpected end of file after ':'");
    }
    if (!has_class(c, CharacterClasses::KEYWORD)) {
      return error(c, "unexpected " + err_char(c) + " after ':'");
    }
    do {
      push_char(c);
      c = next_char();
    } while (has_class(c, CharacterClasses::KEYWORD));
    save_char(c);
    return Token::ATTRIBUTE;
  }

  if (c == '"') {
    push_char(c);
    for (;;) {
      c = next_char();
      if (c == END_OF_INPUT) {
        return error(c, "unexpected end of file in string");
      }
      if (c == '"') {
        push_char(c);
        c = next_char();
        if (c != '"') {
          save_char(c);
          return Token::STRING_VALUE;
        }
        // "" stands for one double quote; both stay in the text.
        push_char(c);
        continue;
      }
      if (!has_class(c, CharacterClasses::STRING)) {
        return error(c, "illegal " + err_char(c) + " in string");
      }
      push_char(c);
    }
  }

  if (c == '#') {
    push_char(c);
    c = next_char();
    if (c == END_OF_INPUT) {
      return error(c, "unexpected end of file after '#'");
    }
    if (c == 'b') {
      push_char(c);
      c = next_char();
      if (c == END_OF_INPUT) {
        return error(c, "unexpected end of file after '#b'");
      }
      if (c != '0' && c != '1') {
        return error(c, "expected '0' or '1' after '#b'");
      }
      do {
        push_char(c);
        c = next_char();
      } while (c == '0' || c == '1');
      save_char(c);
      return Token::BINARY_VALUE;
    }
    if (c == 'x') {
      push_char(c);
      c = next_char();
      if (c == END_OF_INPUT) {
        return error(c, "unexpected end of file after '#x'");
      }
      if (!has_class(c, CharacterClasses::HEXADECIMAL_DIGIT)) {
        return error(c, "expected hexa-decimal digit after '#x'");
      }
      do {
        push_char(c);
        c = next_char();
      } while (has_class(c, CharacterClasses::HEXADECIMAL_DIGIT));
      save_char(c);
      return Token::HEXADECIMAL_VALUE;
    }
    return error(c, "expected 'x' or 'b' after '#'");
  }

  if (has_class(c, CharacterClasses::DECIMAL_DIGIT)) {
    push_char(c);
    if (c == '0') {
      // A leading zero never continues a numeral.
      c = next_char();
      // "007" therefore reads as the three numerals 0, 0 and 7, while "0.5" goes on below as a
      // real.
      if (c != '.') {
        save_char(c);
        return Token::DECIMAL_VALUE;
      }
    } else {
      for (c = next_char(); has_class(c, CharacterClasses::DECIMAL_DIGIT);
           c = next_char()) {
        push_char(c);
      }
      if (c != '.') {
        save_char(c);
        return Token::DECIMAL_VALUE;
      }
    }
    push_char(c);
    c = next_char();
    if (c == END_OF_INPUT) {
      return error(c, "unexpected end of file after '" +
                          std::string(d_token.data()) + "'");
    }
    if (!has_class(c, CharacterClasses::DECIMAL_DIGIT)) {
      return error(c, "expected decimal digit after '" +
                          std::string(d_token.data()) + "'");
    }
    do {
      push_char(c);
      c = next_char();
    } while (has_class(c, CharacterClasses::DECIMAL_DIGIT));
    save_char(c);
    return Token::REAL_VALUE;
  }

  if (has_class(c, CharacterClasses::SYMBOL)) {
    do {
      push_char(c);
      c = next_char();
    } while (has_class(c, CharacterClasses::SYMBOL));
    save_char(c);
    // Size 2 is one character and the NUL: only a lone "_" is the reserved word, "_a" is an
    // ordinary symbol.
    if (d_token.size() == 2 && d_token[0] == '_') {
      return Token::UNDERSCORE;
    }
    return Token::SYMBOL;
  }

  return error(c, "illegal " + err_char(c));
}

}  // namespace vexa::parser::smt2
