/*
 * Splits BTOR2 text into tokens, one per request, in the mode the caller asks for. next_token
 * skips white space and comments, collects the longest run of characters the mode allows, and puts
 * back the character that ended the run. Reading and putting back both move d_cur_coo, so
 * positions stay exact as long as at most one character is put back at a time.
 */
#include "parser/btor2/lexer.h"

namespace vexa::parser::btor2 {

Lexer::Lexer() : d_token(1, '\0') {
  init_char_classes();
}

void Lexer::init_char_classes() {
  d_char_classes.fill(0);
  // The minus sign counts as a number character, so "-12" is one decimal token, and so is "1-2";
  // sorting that out is left to the caller.
  for (char c : s_number_chars) {
    d_char_classes[static_cast<unsigned char>(c)] |= NUMBER | SYMBOL;
  }
  for (char c : s_letter_chars) {
    d_char_classes[static_cast<unsigned char>(c)] |= SYMBOL;
  }
  for (char c : s_extra_symbol_chars) {
    d_char_classes[static_cast<unsigned char>(c)] |= SYMBOL;
  }
}

void Lexer::init(std::istream *input) {
  d_in = input;
  d_coo = d_cur_coo = d_last_coo = Coordinate{1, 1};
  d_last_coo_nl_col = 1;
  d_saved = false;
}

int32_t Lexer::next_char() {
  int32_t ch;
  if (d_saved) {
    d_saved = false;
    ch = d_saved_char;
  } else {
    ch = d_in != nullptr ? d_in->get() : END_OF_INPUT;
    if (ch == 0 || ch == std::istream::traits_type::eof()) {
      ch = END_OF_INPUT;
    }
  }
  // Remembers the column of the line feed, which save_char needs to step back over it: reading one
  // at (3, 7) moves to (4, 1), and putting it back restores (3, 7).
  if (ch == '\n') {
    d_cur_coo.line += 1;
    d_last_coo_nl_col = d_cur_coo.col;
    d_cur_coo.col = 1;
  } else {
    d_cur_coo.col += 1;
  }
  return ch;
}

void Lexer::save_char(int32_t ch) {
  d_saved = true;
  d_saved_char = ch;
  if (ch == '\n') {
    d_cur_coo.line -= 1;
    d_cur_coo.col = d_last_coo_nl_col;
  } else {
    d_cur_coo.col -= 1;
  }
}

std::string Lexer::err_char(int32_t ch) {
  return std::string("character '") + static_cast<char>(ch) + "'";
}

Token Lexer::error(int32_t ch, const std::string &msg) {
  // The offending character is put back first, unless the caller did so already, which makes
  // d_cur_coo its own position.
  if (!d_saved) {
    save_char(ch);
  }
  d_coo = d_cur_coo;
  d_error = msg;
  return Token::INVALID;
}

void Lexer::clear_token() {
  d_token.clear();
  d_token.push_back('\0');
}

void Lexer::push_char(int32_t ch) {
  // The buffer ends in a NUL at all times: the old one is overwritten and a new one appended, so
  // token() can be read as a C string.
  d_token.back() = static_cast<char>(ch);
  d_token.push_back('\0');
}

Token Lexer::next_token(Token expected) {
  d_last_coo = d_coo;
  return next_token_aux(expected);
}

Token Lexer::next_token_aux(Token expected) {
  clear_token();

  int32_t ch;
  for (;;) {
    d_coo = d_cur_coo;
    ch = next_char();
    if (ch == END_OF_INPUT) {
      return Token::ENDOFFILE;
    }
    if (ch == ';') {
      do {
        ch = next_char();
      } while (ch != '\n' && ch != END_OF_INPUT);
      if (ch == END_OF_INPUT) {
        return error(ch, "unexpected end of file in comment");
      }
      continue;
    }
    // Exactly the white space of the printable set; vertical tab and form
    // feed start a token and fail there.
    if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
      continue;
    }
    break;
  }

  auto in_run = [this, expected](int32_t c) {
    switch (expected) {
      case Token::NUMBER_BIN:
        return c == '0' || c == '1';
      case Token::NUMBER_DEC:
        return has_class(c, NUMBER);
      case Token::NUMBER_HEX:
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
               (c >= 'A' && c <= 'F');
      default:
        return has_class(c, SYMBOL);
    }
  };

  if (!in_run(ch)) {
    save_char(ch);
    switch (expected) {
      case Token::NUMBER_BIN:
        return error(ch, "expected binary number");
      case Token::NUMBER_DEC:
        return error(ch, "expected decimal number");
      case Token::NUMBER_HEX:
        return error(ch, "expected hex number");
      default:
        break;
    }
    // In symbol mode the only printable character that gets here is the comma; a vertical tab is
    // reported by its code, 11.
    if (ch > 0 && ch < 128 &&
        s_printable_ascii_chars.find(static_cast<char>(ch)) !=
            std::string::npos) {
      return error(ch, "illegal " + err_char(ch));
    }
    return error(ch, "illegal (non-printable) character (code " +
                         std::to_string(ch) + ")");
  }

  do {
    push_char(ch);
    ch = next_char();
  } while (in_run(ch));
  // Also puts back the end of input, so the next request sees it again.
  save_char(ch);

  switch (expected) {
    case Token::NUMBER_BIN:
    case Token::NUMBER_DEC:
    case Token::NUMBER_HEX:
      return expected;
    default:
      break;
  }
  auto it = d_str2token.find(d_token.data());
  return it == d_str2token.end() ? Token::SYMBOL : it->second;
}

}  // namespace vexa::parser::btor2
