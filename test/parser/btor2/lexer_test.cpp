/*
 * Tests the BTOR2 lexer, whose caller names the kind of token it expects with each request; that
 * mode decides which characters belong to the token. The lexer reads from a stream given to
 * init(), skips blanks and comments, and reports text and start position for each token. A
 * character that ends a token is put back for the next request, so many cases check positions
 * right after such a step. The keyword table and character sets are checked first, then single
 * bytes, whole sequences, errors, and reuse of a lexer.
 */
#include "parser/btor2/lexer.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "parser/btor2/token.h"

namespace vexa::parser::btor2 {

namespace {

// Short names for the expected kinds, which serve both as the mode of a request and as its result.
constexpr Token DEC = Token::NUMBER_DEC;
constexpr Token BIN = Token::NUMBER_BIN;
constexpr Token HEX = Token::NUMBER_HEX;
constexpr Token SYM = Token::SYMBOL;

// One request and what it must yield. Line and column are those of the token's first character,
// both counted from 1.
struct Req {
  Token mode;
  Token result;
  std::string text;
  uint64_t line;
  uint64_t col;
};

// Folds a request into one string, so that a single comparison shows every difference at once, for
// example "<decimal number token> -> <decimal number token> '8' 1:15".
std::string describe(const Req &r) {
  std::ostringstream out;
  out << r.mode << " -> " << r.result << " '" << r.text << "' " << r.line << ":"
      << r.col;
  return out.str();
}

}  // namespace

TEST(Btor2TokenTest, keyword_table) {
  // 71 is the number of values from 6 to 76. Since each token prints as its own key, no two keys
  // share a token, so size, round trip and range together mean that the keywords fill these values
  // without gaps.
  EXPECT_EQ(Lexer::d_str2token.size(), 71u);
  for (const auto &[text, token] : Lexer::d_str2token) {
    EXPECT_EQ(std::to_string(token), text);
    EXPECT_GE(static_cast<uint32_t>(token), 6u);
    EXPECT_LE(static_cast<uint32_t>(token), 76u);
  }
  struct Case {
    const char *text;
    uint32_t value;
  };
  // Fixed samples are needed because the loop above would still pass if two keywords had swapped
  // their numbers.
  const Case cases[] = {{"add", 6},     {"and", 7},     {"bitvec", 10},
                        {"constd", 14}, {"output", 37}, {"slte", 53},
                        {"sort", 54},   {"smod", 55},   {"srem", 58},
                        {"zero", 76}};
  for (const Case &c : cases) {
    auto it = Lexer::d_str2token.find(c.text);
    ASSERT_NE(it, Lexer::d_str2token.end()) << c.text;
    EXPECT_EQ(static_cast<uint32_t>(it->second), c.value) << c.text;
  }
  // Keywords match with exact case and as a whole word; a longer word that starts with one is not
  // a keyword.
  EXPECT_EQ(Lexer::d_str2token.count("Add"), 0u);
  EXPECT_EQ(Lexer::d_str2token.count("sorts"), 0u);

  const char *names[] = {"<invalid token>",        "<eof token>",
                         "<decimal number token>", "<binary number token>",
                         "<hex number token>",     "<symbol token>"};
  // The six values below the keywords are the kinds without a fixed text, and each prints as a
  // description.
  for (uint32_t v = 0; v < 6; ++v) {
    EXPECT_EQ(std::to_string(static_cast<Token>(v)), names[v]);
  }
  // 77 is the first value past the last keyword. Such values still print as text and do not read
  // beyond a table.
  EXPECT_EQ(std::to_string(static_cast<Token>(77)), "<unsupported token>");
  EXPECT_EQ(std::to_string(static_cast<Token>(0xffffffffu)),
            "<unsupported token>");
  std::ostringstream out;
  out << Token::SREM << " " << static_cast<Token>(77);
  EXPECT_EQ(out.str(), "srem <unsupported token>");
}

TEST(Btor2LexerTest, character_sets) {
  const std::string &p = Lexer::s_printable_ascii_chars;
  // The 94 visible characters with codes 33 to 126, followed by four blanks.
  ASSERT_EQ(p.size(), 98u);
  for (int c = 33; c <= 126; ++c) {
    // The visible characters stand in code order: '!' is at index 0 and '~' at index 93.
    EXPECT_EQ(p[c - 33], static_cast<char>(c));
  }
  EXPECT_EQ(p.substr(94), " \t\r\n");

  std::set<char> extra(Lexer::s_extra_symbol_chars.begin(),
                       Lexer::s_extra_symbol_chars.end());
  std::set<char> punct;
  for (int c = 33; c <= 126; ++c) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                 (c >= 'A' && c <= 'Z');
    // The comma and the semicolon are left out, the first being illegal in a symbol and the second
    // opening a comment. That leaves 30 of the 32 punctuation characters.
    if (!alnum && c != ',' && c != ';') {
      punct.insert(static_cast<char>(c));
    }
  }
  EXPECT_EQ(extra, punct);
}

TEST(Btor2LexerTest, every_byte_in_each_mode) {
  // Each byte alone, followed by a blank, against the classes written out
  // here: symbol characters are codes 33 to 126 except ',' and ';'.
  for (int b = 1; b < 256; ++b) {
    const bool blank = b == ' ' || b == '\t' || b == '\r' || b == '\n';
    // These bytes do not start a token: blanks are skipped and a semicolon begins a comment. Byte
    // 0 is not tried either, as it reads as the end of input.
    if (blank || b == ';') {
      continue;
    }
    const bool digit = b >= '0' && b <= '9';
    const bool symbol = b >= 33 && b <= 126 && b != ',';
    // The minus sign counts as a character of decimal numbers, and only of those among the number
    // modes.
    const bool number = digit || b == '-';
    const bool hex = digit || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F');
    const bool binary = b == '0' || b == '1';
    const std::string input = std::string(1, static_cast<char>(b)) + " ";
    const std::pair<Token, bool> modes[] = {
        {SYM, symbol}, {DEC, number}, {HEX, hex}, {BIN, binary}};
    for (const auto &[mode, accepted] : modes) {
      // A fresh lexer for each try, because a refused byte stays put back and the error text
      // outlives init().
      Lexer lexer;
      std::istringstream in(input);
      lexer.init(&in);
      Token t = lexer.next_token(mode);
      if (accepted) {
        EXPECT_EQ(t, mode) << "byte " << b << " mode " << mode;
        EXPECT_EQ(lexer.token(), input.substr(0, 1));
        EXPECT_EQ(lexer.next_token(mode), Token::ENDOFFILE);
      } else {
        EXPECT_EQ(t, Token::INVALID) << "byte " << b << " mode " << mode;
        EXPECT_STREQ(lexer.token(), "");
        // The position is that of the refused byte itself, not the one after it.
        EXPECT_EQ(lexer.coo().col, 1u);
        std::string msg;
        if (mode == SYM) {
          // The comma is printable and is therefore shown as itself, while other refused bytes are
          // given by code. The code must be the unsigned one, 128 to 255 for high bytes, even
          // where char is signed.
          msg = b == ',' ? "illegal character ','"
                         : "illegal (non-printable) character (code " +
                               std::to_string(b) + ")";
        } else {
          msg = mode == DEC   ? "expected decimal number"
                : mode == HEX ? "expected hex number"
                              : "expected binary number";
        }
        EXPECT_EQ(lexer.error_msg(), msg) << "byte " << b;
      }
    }
  }
}

TEST(Btor2LexerTest, token_sequences) {
  struct Case {
    std::string input;
    std::vector<Req> reqs;
  };
  // A token ends at the first character outside its mode, with or without a blank. "0x1F" read as
  // hex gives "0", and the rest is the symbol "x1F" at column 2. "0102" read as binary gives "010"
  // and leaves "2" at column 4. Decimal mode collects digits and minus signs in any order, so "--"
  // passes and its meaning is left to the caller. Each read of the end takes a column, hence 1 and
  // then 2 for the empty input.
  const Case cases[] = {
      {"",
       {{SYM, Token::ENDOFFILE, "", 1, 1}, {DEC, Token::ENDOFFILE, "", 1, 2}}},
      {"1 sort bitvec 8\n2 input 1 x ; in\n",
       {{DEC, DEC, "1", 1, 1},
        {SYM, Token::SORT, "sort", 1, 3},
        {SYM, Token::BITVEC, "bitvec", 1, 8},
        {DEC, DEC, "8", 1, 15},
        {DEC, DEC, "2", 2, 1},
        {SYM, Token::INPUT, "input", 2, 3},
        {DEC, DEC, "1", 2, 9},
        {SYM, SYM, "x", 2, 11},
        {SYM, Token::ENDOFFILE, "", 3, 1}}},
      {"outputs output out",
       {{SYM, SYM, "outputs", 1, 1},
        {SYM, Token::OUTPUT, "output", 1, 9},
        {SYM, SYM, "out", 1, 16}}},
      // Any other expected token also reads a symbol.
      {"srem x",
       {{Token::INVALID, Token::SREM, "srem", 1, 1},
        {Token::ADD, SYM, "x", 1, 6}}},
      {"123 -4-5 -- 007",
       {{DEC, DEC, "123", 1, 1},
        {DEC, DEC, "-4-5", 1, 5},
        {DEC, DEC, "--", 1, 10},
        {DEC, DEC, "007", 1, 13}}},
      {"123 -1", {{SYM, SYM, "123", 1, 1}, {SYM, SYM, "-1", 1, 5}}},
      {"0x1F ff",
       {{HEX, HEX, "0", 1, 1},
        {SYM, SYM, "x1F", 1, 2},
        {HEX, HEX, "ff", 1, 6}}},
      {"0102", {{BIN, BIN, "010", 1, 1}, {DEC, DEC, "2", 1, 4}}},
      {"; c\n  ; d\nadd", {{SYM, Token::ADD, "add", 3, 1}}},
      {"\r\t x;y\nz", {{SYM, SYM, "x", 1, 4}, {SYM, SYM, "z", 2, 1}}},
      {"a!\"#$%&'()*+-./:<=>?@[\\]^_`{|}~b,c",
       {{SYM, SYM, "a!\"#$%&'()*+-./:<=>?@[\\]^_`{|}~b", 1, 1}}},
      // A NUL byte ends the input once; reading goes on after it.
      {std::string("ab\0cd", 5),
       {{SYM, SYM, "ab", 1, 1},
        {SYM, Token::ENDOFFILE, "", 1, 3},
        {SYM, SYM, "cd", 1, 4},
        {SYM, Token::ENDOFFILE, "", 1, 6}}},
      {std::string("\0 5", 3),
       {{DEC, Token::ENDOFFILE, "", 1, 1}, {DEC, DEC, "5", 1, 3}}},
      // The line feed after 12 is put back and read again.
      {"12\n 0", {{DEC, DEC, "12", 1, 1}, {BIN, BIN, "0", 2, 2}}},
  };
  for (const Case &c : cases) {
    Lexer lexer;
    std::istringstream in(c.input);
    lexer.init(&in);
    for (const Req &r : c.reqs) {
      Token t = lexer.next_token(r.mode);
      // The text is copied into a string at once, before the next request can change what token()
      // points to.
      Req got{r.mode, t, lexer.token(), lexer.coo().line, lexer.coo().col};
      EXPECT_EQ(describe(got), describe(r)) << "input '" << c.input << "'";
    }
    // Reaching the end of input is a normal result and must not count as an error.
    EXPECT_FALSE(lexer.error()) << lexer.error_msg();
  }
}

TEST(Btor2LexerTest, errors) {
  struct Case {
    std::string input;
    std::vector<Token> modes;  // all but the last succeed
    std::string msg;
    uint64_t line;
    uint64_t col;
  };
  // A comment has to be closed by a line feed. In "; c" the end is met at column 4, right after
  // the three characters, and a NUL byte inside a comment acts as the same end. Bytes are judged
  // one at a time, so a two-byte UTF-8 character is reported by its first byte, 195.
  const Case cases[] = {
      {"; c", {SYM}, "unexpected end of file in comment", 1, 4},
      {"x\n;c", {SYM, SYM}, "unexpected end of file in comment", 2, 3},
      {std::string("; a\0b\n", 6),
       {SYM},
       "unexpected end of file in comment",
       1,
       4},
      {"x", {BIN}, "expected binary number", 1, 1},
      {"2", {BIN}, "expected binary number", 1, 1},
      {"a", {DEC}, "expected decimal number", 1, 1},
      {"add", {DEC}, "expected decimal number", 1, 1},
      {"g", {HEX}, "expected hex number", 1, 1},
      {"-1", {HEX}, "expected hex number", 1, 1},
      {",", {SYM}, "illegal character ','", 1, 1},
      {"1 ,", {DEC, SYM}, "illegal character ','", 1, 3},
      {"\v", {SYM}, "illegal (non-printable) character (code 11)", 1, 1},
      {"x \f", {SYM, SYM}, "illegal (non-printable) character (code 12)", 1, 3},
      {"\x80", {SYM}, "illegal (non-printable) character (code 128)", 1, 1},
      {"\xc3\xa9", {SYM}, "illegal (non-printable) character (code 195)", 1, 1},
      {"\xff", {SYM}, "illegal (non-printable) character (code 255)", 1, 1},
      {"\x7f", {SYM}, "illegal (non-printable) character (code 127)", 1, 1},
      {"\x01", {SYM}, "illegal (non-printable) character (code 1)", 1, 1},
      // The line feed put back after the number keeps the next error on
      // the right line and column.
      {"12\n  x", {DEC, BIN}, "expected binary number", 2, 3},
      {"5 abc\n\n,", {DEC, SYM, SYM}, "illegal character ','", 3, 1},
  };
  for (const Case &c : cases) {
    Lexer lexer;
    std::istringstream in(c.input);
    lexer.init(&in);
    // Written as i + 1 < size, so that the unsigned size is never reduced below zero. These
    // earlier requests only bring the lexer to the place of the error.
    for (size_t i = 0; i + 1 < c.modes.size(); ++i) {
      EXPECT_NE(lexer.next_token(c.modes[i]), Token::INVALID)
          << "input '" << c.input << "'";
    }
    // The offending character stays put back, so asking again fails again
    // at the same place.
    for (int rep = 0; rep < 2; ++rep) {
      EXPECT_EQ(lexer.next_token(c.modes.back()), Token::INVALID)
          << "input '" << c.input << "'";
      EXPECT_TRUE(lexer.error());
      EXPECT_EQ(lexer.error_msg(), c.msg) << "input '" << c.input << "'";
      EXPECT_EQ(lexer.coo().line, c.line) << "input '" << c.input << "'";
      EXPECT_EQ(lexer.coo().col, c.col) << "input '" << c.input << "'";
      // A failed request leaves an empty text, not the previous token's.
      EXPECT_STREQ(lexer.token(), "");
      if (c.msg == "unexpected end of file in comment") {
        break;  // the end of input is met next, not the error
      }
    }
  }
}

TEST(Btor2LexerTest, reading_and_putting_back) {
  Lexer lexer;
  std::istringstream in("ab\ncd");
  lexer.init(&in);
  EXPECT_EQ(lexer.next_char(), 'a');
  EXPECT_EQ(lexer.next_char(), 'b');
  EXPECT_EQ(lexer.next_char(), '\n');
  // Stands for what the lexer does itself when a character ends a token but does not belong to it.
  lexer.save_char('\n');
  // The put-back line feed is the first character of the next token's
  // search, and the position after it is back on line 1.
  EXPECT_EQ(lexer.next_token(SYM), SYM);
  EXPECT_STREQ(lexer.token(), "cd");
  EXPECT_EQ(lexer.coo().line, 2u);
  EXPECT_EQ(lexer.coo().col, 1u);
  EXPECT_EQ(lexer.last_coo().line, 1u);
  EXPECT_EQ(lexer.last_coo().col, 1u);
  // The end of input is read as -1, which no byte yields.
  EXPECT_EQ(lexer.next_char(), -1);
  // The end can be put back like a character. This also takes back its column, so the next request
  // finds the end at column 3, directly after "cd".
  lexer.save_char(-1);
  EXPECT_EQ(lexer.next_token(SYM), Token::ENDOFFILE);
  EXPECT_EQ(lexer.coo().col, 3u);
}

TEST(Btor2LexerTest, init_restarts_and_keeps_error) {
  Lexer lexer;
  // A lexer without a stream behaves like one with empty input.
  EXPECT_EQ(lexer.next_token(SYM), Token::ENDOFFILE);  // no input yet
  EXPECT_STREQ(lexer.token(), "");

  std::istringstream bad(",");
  lexer.init(&bad);
  // Leaves the comma put back, so that the next init() has something to discard.
  EXPECT_EQ(lexer.next_token(SYM), Token::INVALID);
  // A new input starts at (1, 1) without the put-back character of the old
  // one; the error text stays.
  std::istringstream good("\n  state");
  lexer.init(&good);
  EXPECT_EQ(lexer.next_token(SYM), Token::STATE);
  EXPECT_EQ(lexer.coo().line, 2u);
  EXPECT_EQ(lexer.coo().col, 3u);
  // After a successful token error() is still true. It tells that some request has failed on this
  // lexer, so a caller has to judge each request by the token it returns.
  EXPECT_TRUE(lexer.error());
  EXPECT_EQ(lexer.error_msg(), "illegal character ','");
}

TEST(Btor2LexerTest, long_tokens) {
  // Long enough that a token buffer of modest fixed size would not do; both tokens must come back
  // whole.
  const std::string num(200000, '7');
  const std::string sym = "s" + std::string(200000, '_');
  std::istringstream in(num + " " + sym);
  Lexer lexer;
  lexer.init(&in);
  EXPECT_EQ(lexer.next_token(DEC), DEC);
  EXPECT_EQ(lexer.token(), num);
  EXPECT_EQ(lexer.next_token(SYM), SYM);
  EXPECT_EQ(lexer.token(), sym);
  // The number takes columns 1 to 200000 and the blank 200001, so the symbol starts at 200002.
  EXPECT_EQ(lexer.coo().col, num.size() + 2);
}

}  // namespace vexa::parser::btor2
