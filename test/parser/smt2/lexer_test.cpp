/*
 * Feeds short in-memory texts to the Lexer and compares the kind, text and position of the tokens
 * it returns with tables written by hand. The helper scan drives most tests: it starts the lexer
 * on a stream, pulls tokens until the end or an error, and keeps a snapshot of each one. Many
 * tests repeat this with several buffer sizes, since a refill in the middle of a token must not
 * change the result. The others call the lexer step by step to pin down what state survives an
 * error, the end of input, a new init or a failed read.
 */
#include "parser/smt2/lexer.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "printer/smt2/token.h"

namespace vexa::parser::smt2 {

namespace {

// A snapshot of one token, with its text copied into a string so that it outlasts the following
// next_token calls. Lines and columns count from 1 and give the token's first character, but for
// INVALID they give the character that caused the error.
struct Tok {
  Token token;
  std::string text;
  uint64_t line;
  uint64_t col;
};

// EXPECT_EQ on two token vectors relies on this. The position takes part, so a token with the
// right text at a wrong column still fails.
bool operator==(const Tok &a, const Tok &b) {
  return a.token == b.token && a.text == b.text && a.line == b.line &&
         a.col == b.col;
}

std::ostream &operator<<(std::ostream &out, const Tok &t) {
  return out << t.token << " '" << t.text << "' " << t.line << ":" << t.col;
}

/** Scans `input` up to and including "<eof token>" or "<invalid token>". */
std::vector<Tok> scan(Lexer &lexer, const std::string &input) {
  // The stream lives only as long as this call. Afterwards a caller may still ask the lexer for
  // its position or error text, but must call init with another stream before it reads more
  // tokens.
  std::istringstream in(input);
  lexer.init(&in);
  std::vector<Tok> res;
  // Each token before the last takes at least one byte, so n bytes give at most n tokens and the
  // end mark. The loop allows one round more: "007" needs 4 rounds and gets up to 5. A lexer that
  // stops advancing thus yields a wrong vector instead of hanging the test.
  for (size_t i = 0; i <= input.size() + 1; ++i) {
    Token t = lexer.next_token();
    res.push_back({t, lexer.token(), lexer.coo().line, lexer.coo().col});
    // INVALID has to stop the scan as well, because the lexer can go on after a bad character. So
    // the last entry tells how the scan ended.
    if (t == Token::ENDOFFILE || t == Token::INVALID) {
      break;
    }
  }
  return res;
}

// Buffer sizes that put refills inside and at the edges of tokens.
const size_t s_buffer_sizes[] = {1, 2, 3, 7, 1024};

}  // namespace

// The two checks exclude each other: a string with bars is no plain symbol. The plain check looks
// at characters only, so "123" and the empty string pass although the scanner would not read them
// as a symbol. The quoted check wants a bar at both ends and neither a bar nor a backslash between
// them, which is why a single "|" fails.
TEST(Smt2LexerTest, symbol_checks) {
  struct Case {
    std::string s;
    bool symbol;
    bool quoted;
  };
  // The case with a NUL gives its length explicitly; built from the bare literal, the string would
  // end before the NUL and just repeat a valid "a".
  const Case cases[] = {
      {"", true, false},
      {"abc", true, false},
      {"123", true, false},
      {"0x", true, false},
      {"as", true, false},
      {"check-sat", true, false},
      {"~!@$%^&*_-+=<>.?/", true, false},
      {"a b", false, false},
      {"a(b", false, false},
      {"a#b", false, false},
      {"a:b", false, false},
      {"a;b", false, false},
      {"a,b", false, false},
      {"a\"b", false, false},
      {"a'b", false, false},
      {"a\\b", false, false},
      {"a|b", false, false},
      {"\xc3\xa9", false, false},
      {"a\x7f", false, false},
      {std::string("a\0", 2), false, false},
      {"||", false, true},
      {"|a b|", false, true},
      {"|a(b);c\n\t\xc3\xa9|", false, true},
      {"|", false, false},
      {"a", true, false},
      {"|a", false, false},
      {"a|", false, false},
      {"|||", false, false},
      {"|a|b|", false, false},
      {"|a\\b|", false, false},
      {"|\\|", false, false},
      {" |a|", false, false},
      {"|a| ", false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Lexer::is_valid_symbol(c.s), c.symbol) << "'" << c.s << "'";
    EXPECT_EQ(Lexer::is_valid_quoted_symbol(c.s), c.quoted)
        << "'" << c.s << "'";
  }
}

// Tokens need no space between them: each ends at the first character that cannot continue it, and
// scanning resumes there. A leading zero ends a number at once, so "007" is three tokens, and
// "1.5.3" is the real 1.5 followed by the symbol ".3". Quotes and bars stay in the token text.
TEST(Smt2LexerTest, token_sequences) {
  using T = Token;
  struct Case {
    std::string input;
    std::vector<Tok> expected;
  };
  // Columns count bytes, not characters or tab stops. In the case with a quoted symbol across two
  // lines, the second line holds a quote, a backslash, byte 1, two bytes of one accented letter,
  // the bar and a space, which puts w at column 8.
  const Case cases[] = {
      {"", {{T::ENDOFFILE, "", 1, 1}}},
      {" \t\r\n; comment\n;\n", {{T::ENDOFFILE, "", 4, 1}}},
      {"(assert (= x #b0101))",
       {{T::LPAR, "(", 1, 1},
        {T::SYMBOL, "assert", 1, 2},
        {T::LPAR, "(", 1, 9},
        {T::SYMBOL, "=", 1, 10},
        {T::SYMBOL, "x", 1, 12},
        {T::BINARY_VALUE, "#b0101", 1, 14},
        {T::RPAR, ")", 1, 20},
        {T::RPAR, ")", 1, 21},
        {T::ENDOFFILE, "", 1, 22}}},
      {"007",
       {{T::DECIMAL_VALUE, "0", 1, 1},
        {T::DECIMAL_VALUE, "0", 1, 2},
        {T::DECIMAL_VALUE, "7", 1, 3},
        {T::ENDOFFILE, "", 1, 4}}},
      {"0)",
       {{T::DECIMAL_VALUE, "0", 1, 1},
        {T::RPAR, ")", 1, 2},
        {T::ENDOFFILE, "", 1, 3}}},
      {"12abc",
       {{T::DECIMAL_VALUE, "12", 1, 1},
        {T::SYMBOL, "abc", 1, 3},
        {T::ENDOFFILE, "", 1, 6}}},
      {"9876543210987654321098765",
       {{T::DECIMAL_VALUE, "9876543210987654321098765", 1, 1},
        {T::ENDOFFILE, "", 1, 26}}},
      {"-1", {{T::SYMBOL, "-1", 1, 1}, {T::ENDOFFILE, "", 1, 3}}},
      {"0.5 12.50 0.007",
       {{T::REAL_VALUE, "0.5", 1, 1},
        {T::REAL_VALUE, "12.50", 1, 5},
        {T::REAL_VALUE, "0.007", 1, 11},
        {T::ENDOFFILE, "", 1, 16}}},
      {"1.5.3",
       {{T::REAL_VALUE, "1.5", 1, 1},
        {T::SYMBOL, ".3", 1, 4},
        {T::ENDOFFILE, "", 1, 6}}},
      {"#b012",
       {{T::BINARY_VALUE, "#b01", 1, 1},
        {T::DECIMAL_VALUE, "2", 1, 5},
        {T::ENDOFFILE, "", 1, 6}}},
      {"#xDEADbeef09 #x0g",
       {{T::HEXADECIMAL_VALUE, "#xDEADbeef09", 1, 1},
        {T::HEXADECIMAL_VALUE, "#x0", 1, 14},
        {T::SYMBOL, "g", 1, 17},
        {T::ENDOFFILE, "", 1, 18}}},
      {"\"\"", {{T::STRING_VALUE, "\"\"", 1, 1}, {T::ENDOFFILE, "", 1, 3}}},
      {"\"a\"\"b\" c",
       {{T::STRING_VALUE, "\"a\"\"b\"", 1, 1},
        {T::SYMBOL, "c", 1, 8},
        {T::ENDOFFILE, "", 1, 9}}},
      {"\"\"\"\"",
       {{T::STRING_VALUE, "\"\"\"\"", 1, 1}, {T::ENDOFFILE, "", 1, 5}}},
      {"\"x;|\\\n\ty\"z",
       {{T::STRING_VALUE, "\"x;|\\\n\ty\"", 1, 1},
        {T::SYMBOL, "z", 2, 4},
        {T::ENDOFFILE, "", 2, 5}}},
      {"a\"b\"",
       {{T::SYMBOL, "a", 1, 1},
        {T::STRING_VALUE, "\"b\"", 1, 2},
        {T::ENDOFFILE, "", 1, 5}}},
      {"|a b;c|", {{T::SYMBOL, "|a b;c|", 1, 1}, {T::ENDOFFILE, "", 1, 8}}},
      {"||", {{T::SYMBOL, "||", 1, 1}, {T::ENDOFFILE, "", 1, 3}}},
      {"|x\n\"\\\x01\xc3\xa9| w",
       {{T::SYMBOL, "|x\n\"\\\x01\xc3\xa9|", 1, 1},
        {T::SYMBOL, "w", 2, 8},
        {T::ENDOFFILE, "", 2, 9}}},
      {"abc|d|e",
       {{T::SYMBOL, "abc", 1, 1},
        {T::SYMBOL, "|d|", 1, 4},
        {T::SYMBOL, "e", 1, 7},
        {T::ENDOFFILE, "", 1, 8}}},
      {"_ _a a_ __",
       {{T::UNDERSCORE, "_", 1, 1},
        {T::SYMBOL, "_a", 1, 3},
        {T::SYMBOL, "a_", 1, 6},
        {T::SYMBOL, "__", 1, 9},
        {T::ENDOFFILE, "", 1, 11}}},
      {"(_ bv5 3)",
       {{T::LPAR, "(", 1, 1},
        {T::UNDERSCORE, "_", 1, 2},
        {T::SYMBOL, "bv5", 1, 4},
        {T::DECIMAL_VALUE, "3", 1, 8},
        {T::RPAR, ")", 1, 9},
        {T::ENDOFFILE, "", 1, 10}}},
      {"~!@$%^&*_-+=<>.?/x",
       {{T::SYMBOL, "~!@$%^&*_-+=<>.?/x", 1, 1}, {T::ENDOFFILE, "", 1, 19}}},
      {":named :x-1 :a( :0",
       {{T::ATTRIBUTE, ":named", 1, 1},
        {T::ATTRIBUTE, ":x-1", 1, 8},
        {T::ATTRIBUTE, ":a", 1, 13},
        {T::LPAR, "(", 1, 15},
        {T::ATTRIBUTE, ":0", 1, 17},
        {T::ENDOFFILE, "", 1, 19}}},
      {"a\r\nb\tc",
       {{T::SYMBOL, "a", 1, 1},
        {T::SYMBOL, "b", 2, 1},
        {T::SYMBOL, "c", 2, 3},
        {T::ENDOFFILE, "", 2, 4}}},
      {"x;c\n\ny",
       {{T::SYMBOL, "x", 1, 1},
        {T::SYMBOL, "y", 3, 1},
        {T::ENDOFFILE, "", 3, 2}}},
      // A comment may end the input without a final newline.
      {"; no newline", {{T::ENDOFFILE, "", 1, 13}}},
      {"a\n;c", {{T::SYMBOL, "a", 1, 1}, {T::ENDOFFILE, "", 2, 3}}},
      // Inside a quoted symbol every byte but NUL is taken, 0xff too.
      {"|a\xff|", {{T::SYMBOL, "|a\xff|", 1, 1}, {T::ENDOFFILE, "", 1, 5}}},
  };
  for (size_t size : s_buffer_sizes) {
    // One lexer serves all cases of a buffer size, so this also checks that init resets the
    // position and drops leftovers of the input before.
    Lexer lexer;
    lexer.configure_buffer(size);
    for (const Case &c : cases) {
      EXPECT_EQ(scan(lexer, c.input), c.expected)
          << "input '" << c.input << "', buffer " << size;
      // An error stays set across init, so this would also catch one raised by an earlier case
      // with the same lexer.
      EXPECT_FALSE(lexer.error());
    }
  }
}

// Here tokens_before counts the good tokens ahead of the error, and line and col locate the
// offending character, not the start of the token. In "x :\n" the x is the one good token, the
// colon stands at column 3, and the error is reported for the newline at column 4.
TEST(Smt2LexerTest, errors) {
  struct Case {
    std::string input;
    size_t tokens_before;
    std::string msg;
    uint64_t line;
    uint64_t col;
  };
  const Case cases[] = {
      {"|abc", 0, "unexpected end of file in quoted symbol", 1, 5},
      {":", 0, "unexpected end of file after ':'", 1, 2},
      {": a", 0, "unexpected character ' ' after ':'", 1, 2},
      {":(", 0, "unexpected character '(' after ':'", 1, 2},
      // A byte that is no printable character is written by its code: the
      // message stays whole and on one line.
      {"x :\n", 1, "unexpected (non-printable) character (code 10) after ':'",
       1, 4},
      {std::string(":\0x", 3), 0,
       "unexpected (non-printable) character (code 0) after ':'", 1, 2},
      {":\xff", 0, "unexpected (non-printable) character (code 255) after ':'",
       1, 2},
      // The token text would end at the NUL.
      {std::string("|a\0b|", 5), 0,
       "illegal (non-printable) character (code 0) in quoted symbol", 1, 3},
      {"\"abc", 0, "unexpected end of file in string", 1, 5},
      {"\"abc\ndef", 0, "unexpected end of file in string", 2, 4},
      {"\"a\tb\x01\"", 0,
       "illegal (non-printable) character (code 1) in string", 1, 5},
      {"\"\xc3\xa9\"", 0,
       "illegal (non-printable) character (code 195) in string", 1, 2},
      {"\"a\x7f\"", 0, "illegal (non-printable) character (code 127) in string",
       1, 3},
      {std::string("\"a\0\"", 4), 0,
       "illegal (non-printable) character (code 0) in string", 1, 3},
      {"#", 0, "unexpected end of file after '#'", 1, 2},
      {"#o1", 0, "expected 'x' or 'b' after '#'", 1, 2},
      {"#B1", 0, "expected 'x' or 'b' after '#'", 1, 2},
      {"#b", 0, "unexpected end of file after '#b'", 1, 3},
      {"#b2", 0, "expected '0' or '1' after '#b'", 1, 3},
      {"#x", 0, "unexpected end of file after '#x'", 1, 3},
      {"#xg", 0, "expected hexa-decimal digit after '#x'", 1, 3},
      {"0.", 0, "unexpected end of file after '0.'", 1, 3},
      {"0.a", 0, "expected decimal digit after '0.'", 1, 3},
      {"12.", 0, "unexpected end of file after '12.'", 1, 4},
      {"12.)", 0, "expected decimal digit after '12.'", 1, 4},
      // An error on a newline lies on the line that the newline ends.
      {"x\n123.\ny", 1, "expected decimal digit after '123.'", 2, 5},
      {"\x0c", 0, "illegal (non-printable) character (code 12)", 1, 1},
      {"a \xc3\xa9", 1, "illegal (non-printable) character (code 195)", 1, 3},
      {"\x7f", 0, "illegal (non-printable) character (code 127)", 1, 1},
      // 0xff is a byte like any other, never an end-of-input mark.
      {"ab\xff cd", 1, "illegal (non-printable) character (code 255)", 1, 3},
      {"\"a\xff\"", 0, "illegal (non-printable) character (code 255) in string",
       1, 3},
      {std::string("a\0b", 3), 1, "illegal (non-printable) character (code 0)",
       1, 2},
      {"\\", 0, "illegal character '\\'", 1, 1},
      {"(a,b)", 2, "illegal character ','", 1, 3},
      {"'a", 0, "illegal character '''", 1, 1},
      {"x `", 1, "illegal character '`'", 1, 3},
      {"{", 0, "illegal character '{'", 1, 1},
      {"]", 0, "illegal character ']'", 1, 1},
  };
  for (size_t size : s_buffer_sizes) {
    Lexer lexer;
    lexer.configure_buffer(size);
    for (const Case &c : cases) {
      // Error text outlives init, so every case gets its own lexer; with a shared one, a message
      // left by the case before could pass for the new one.
      Lexer fresh;
      fresh.configure_buffer(size);
      std::vector<Tok> toks = scan(fresh, c.input);
      // The extra one is the INVALID token itself: "(a,b)" gives the parenthesis, a and INVALID,
      // three in all. The checks below look at the last token, so a wrong count ends the test
      // here.
      ASSERT_EQ(toks.size(), c.tokens_before + 1)
          << "input '" << c.input << "', buffer " << size;
      EXPECT_EQ(toks.back().token, Token::INVALID) << "input '" << c.input;
      EXPECT_TRUE(fresh.error());
      EXPECT_EQ(fresh.error_msg(), c.msg) << "input '" << c.input;
      EXPECT_EQ(fresh.coo().line, c.line) << "input '" << c.input;
      EXPECT_EQ(fresh.coo().col, c.col) << "input '" << c.input;
    }
  }
}

TEST(Smt2LexerTest, offending_character_is_read_again) {
  // The character that caused an error is put back: after ":(" fails at the
  // parenthesis, the next token is that parenthesis.
  Lexer lexer;
  // The colon is at column 1 and the parenthesis at column 2. Reading the parenthesis again must
  // report column 2 once more, so putting a character back has to restore the position too.
  std::istringstream in(":( x");
  lexer.init(&in);
  EXPECT_EQ(lexer.next_token(), Token::INVALID);
  EXPECT_EQ(lexer.next_token(), Token::LPAR);
  EXPECT_EQ(lexer.coo().col, 2u);
  EXPECT_EQ(lexer.next_token(), Token::SYMBOL);
  EXPECT_STREQ(lexer.token(), "x");
  // The error text stays until the lexer is destroyed.
  EXPECT_EQ(lexer.error_msg(), "unexpected character '(' after ':'");
}

TEST(Smt2LexerTest, end_of_input_is_sticky) {
  for (size_t size : s_buffer_sizes) {
    Lexer lexer;
    lexer.configure_buffer(size);
    std::istringstream in("ab ");
    lexer.init(&in);
    EXPECT_EQ(lexer.next_token(), Token::SYMBOL);
    // The input has three bytes, so its end lies at column 4. Asking again must neither move the
    // column nor bring back the text "ab".
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(lexer.next_token(), Token::ENDOFFILE) << size;
      EXPECT_EQ(lexer.coo().line, 1u);
      EXPECT_EQ(lexer.coo().col, 4u);
      EXPECT_STREQ(lexer.token(), "");
    }
  }
}

TEST(Smt2LexerTest, last_coo_and_next_char) {
  Lexer lexer;
  std::istringstream in("(a\n bc)");
  lexer.init(&in);
  struct Step {
    Token token;
    uint64_t line, col, last_line, last_col;
  };
  // The last two numbers of a row are the start of the token in the row before. The first row has
  // no predecessor and gets the starting position 1, 1.
  const Step steps[] = {
      {Token::LPAR, 1, 1, 1, 1},      {Token::SYMBOL, 1, 2, 1, 1},
      {Token::SYMBOL, 2, 2, 1, 2},    {Token::RPAR, 2, 4, 2, 2},
      {Token::ENDOFFILE, 2, 5, 2, 4},
  };
  for (const Step &s : steps) {
    EXPECT_EQ(lexer.next_token(), s.token);
    EXPECT_EQ(lexer.coo().line, s.line);
    EXPECT_EQ(lexer.coo().col, s.col);
    EXPECT_EQ(lexer.last_coo().line, s.last_line);
    EXPECT_EQ(lexer.last_coo().col, s.last_col);
  }

  // Bytes come back as values from 0 to 255. If 0xff were passed through a signed char it would
  // turn into -1 and look like the end of the input.
  std::istringstream raw("x\xc3\xff");
  lexer.init(&raw);
  EXPECT_EQ(lexer.next_char(), 'x');
  EXPECT_EQ(lexer.next_char(), 0xc3);
  EXPECT_EQ(lexer.next_char(), 0xff);
  EXPECT_EQ(lexer.next_char(), -1);
  EXPECT_EQ(lexer.next_char(), -1);
}

TEST(Smt2LexerTest, init_restarts_and_ignores_old_buffer) {
  Lexer lexer;
  // Only the parenthesis is taken from this input, so the symbol after it is still unread when
  // init switches to the next stream.
  std::istringstream first("(long-symbol-text");
  lexer.init(&first);
  EXPECT_EQ(lexer.next_token(), Token::LPAR);

  // A shorter second input must not see the rest of the first one.
  std::istringstream second("x");
  lexer.init(&second);
  EXPECT_EQ(lexer.next_token(), Token::SYMBOL);
  EXPECT_STREQ(lexer.token(), "x");
  EXPECT_EQ(lexer.coo().line, 1u);
  EXPECT_EQ(lexer.coo().col, 1u);
  EXPECT_EQ(lexer.next_token(), Token::ENDOFFILE);

  // A stream that already failed delivers nothing, not the old buffer.
  std::istringstream failed("y");
  // With failbit set beforehand, no read from the stream delivers anything. The lexer treats this
  // as an empty input and reports the end of file, unlike a read that breaks while under way,
  // which gives INVALID.
  failed.setstate(std::ios::failbit);
  lexer.init(&failed);
  EXPECT_EQ(lexer.next_token(), Token::ENDOFFILE);
  EXPECT_EQ(lexer.coo().col, 1u);

  // Without a stream the input is empty.
  Lexer none;
  EXPECT_EQ(none.next_token(), Token::ENDOFFILE);
  EXPECT_STREQ(none.token(), "");
  EXPECT_FALSE(none.error());

  // The error text survives init.
  std::istringstream bad("#");
  lexer.init(&bad);
  EXPECT_EQ(lexer.next_token(), Token::INVALID);
  std::istringstream good("a");
  lexer.init(&good);
  EXPECT_EQ(lexer.next_token(), Token::SYMBOL);
  // The flag is still true although the last token was a good one. Whether the current input is
  // sound must therefore be judged by the tokens, not by error() on a lexer used before.
  EXPECT_TRUE(lexer.error());
}

namespace {

/** Delivers one block, then fails the way a broken device does. */
class FailingBuf : public std::streambuf {
 public:
  // The block must not be empty, because the first underflow promises that its first byte can be
  // read.
  explicit FailingBuf(const std::string &block) : d_block(block) {}

 protected:
  // The stream calls this whenever its readable area is used up: the first call hands out the
  // whole block, the second throws. std::istream catches the exception and sets badbit, with its
  // default exception mask, so the failure shows in the stream's state and does not reach the
  // caller.
  int_type underflow() override {
    if (d_served) {
      throw std::runtime_error("read error");
    }
    d_served = true;
    // The readable area points straight into d_block, so the string must stay unchanged and alive
    // as long as the stream reads from it.
    setg(d_block.data(), d_block.data(), d_block.data() + d_block.size());
    return traits_type::to_int_type(d_block[0]);
  }

 private:
  std::string d_block;
  bool d_served = false;
};

}  // namespace

TEST(Smt2LexerTest, read_error_is_reported) {
  // A read that fails is an error, not an end of file: the input may have
  // been cut anywhere. A token that stops before the break may still be
  // read (the stream may also drop the bytes of the failed read), one that
  // runs into it never is.
  struct Case {
    std::string block;
    // The most tokens that may come before the error, in order. For "(ab" this is the parenthesis
    // alone, since ab touches the break and might have gone on; with a space after it, ab is
    // complete and may be delivered.
    std::vector<Token> before;
  };
  const Case cases[] = {
      {"    ", {}},
      {"(ab ", {Token::LPAR, Token::SYMBOL}},
      {"(ab", {Token::LPAR}},
      {"; comment", {}},
  };
  for (const Case &c : cases) {
    for (size_t size : {1, 4, 1024}) {
      FailingBuf buf(c.block);
      std::istream in(&buf);
      Lexer lexer;
      lexer.configure_buffer(size);
      lexer.init(&in);
      size_t i = 0;
      for (Token t = lexer.next_token(); t != Token::INVALID;
           t = lexer.next_token(), ++i) {
        // Only too many tokens fail here. Fewer are accepted, as it depends on the buffer size how
        // much of the block arrives before the failure.
        ASSERT_LT(i, c.before.size()) << c.block << " " << size;
        EXPECT_EQ(t, c.before[i]) << c.block << " " << size;
      }
      EXPECT_EQ(lexer.error_msg(), "failed to read input");
      // A failed read is final, unlike a bad character, after which scanning goes on: further
      // calls keep giving INVALID with the same message.
      for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(lexer.next_token(), Token::INVALID) << c.block << " " << size;
        EXPECT_EQ(lexer.error_msg(), "failed to read input");
      }
    }
  }
}

TEST(Smt2LexerTest, zero_buffer_size_reads_input) {
  Lexer lexer;
  lexer.configure_buffer(0);
  // Four tokens are the two parentheses, a and the end mark. If size 0 were taken literally, no
  // byte would ever arrive and the end mark would be the only token.
  EXPECT_EQ(scan(lexer, "(a)").size(), 4u);
  EXPECT_EQ(lexer.coo().col, 4u);
}

TEST(Smt2LexerTest, random_inputs_independent_of_buffer_size) {
  // Random texts over the characters that matter to the scanner, bytes
  // 0x00, 0x80 and 0xff included: the tokens, texts, coordinates and the
  // error must not depend on where the buffer is refilled.
  const std::string alphabet =
      std::string("()|:\"#bx0123.9a_;\n\t \\,-") + std::string("\0\x80\xff", 3);
  // The fixed seed makes each run try the same texts, so a failure can be repeated.
  std::mt19937 rng(20240607);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<size_t> length(0, 40);
  for (int i = 0; i < 3000; ++i) {
    std::string input;
    for (size_t n = length(rng); n > 0; --n) {
      input.push_back(alphabet[pick(rng)]);
    }
    // This lexer keeps its default buffer size and sets the standard for the small ones. No
    // expected tokens are known for random text, so the test shows agreement between sizes, not
    // correctness.
    Lexer reference;
    std::vector<Tok> expected = scan(reference, input);
    for (size_t size : {1, 2, 5}) {
      Lexer lexer;
      lexer.configure_buffer(size);
      EXPECT_EQ(scan(lexer, input), expected) << "buffer " << size;
      // The tokens hold no message, so it is compared separately; for inputs without an error the
      // two texts must agree as well.
      EXPECT_EQ(lexer.error_msg(), reference.error_msg());
    }
  }
}

// Each token is far longer than the larger buffer of 1024 bytes, so its text has to be pieced
// together over many refills; with size 1 every byte needs its own.
TEST(Smt2LexerTest, long_tokens) {
  const std::string sym(100000, 'a');
  const std::string num = "1" + std::string(50000, '0') + ".5";
  // The three quotes at the end are a doubled quote, which belongs to the string, and then the
  // closing one.
  const std::string str = "\"" + std::string(70000, 'x') + "\"\"\"";
  const std::string quoted = "|" + std::string(60000, ' ') + "|";
  const std::string input = sym + " " + num + "\n" + str + quoted;
  for (size_t size : {size_t(1), size_t(1024)}) {
    Lexer lexer;
    lexer.configure_buffer(size);
    std::vector<Tok> expected = {
        {Token::SYMBOL, sym, 1, 1},
        {Token::REAL_VALUE, num, 1, 100002},
        {Token::STRING_VALUE, str, 2, 1},
        {Token::SYMBOL, quoted, 2, str.size() + 1},
        {Token::ENDOFFILE, "", 2, str.size() + quoted.size() + 1},
    };
    EXPECT_EQ(scan(lexer, input), expected) << size;
  }
}

}  // namespace vexa::parser::smt2
