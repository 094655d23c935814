/*
 * Gives every token a printable name. Token values come in groups, each a contiguous range whose
 * start is the value of its token class, and each group has a name table indexed by the offset
 * from that start. token_name finds the group and reads the name; the stream operator and
 * std::to_string both go through it. Compile-time checks compare the table sizes with the
 * enumerator ranges.
 */
#include "printer/smt2/token.h"

#include <iterator>

namespace vexa::parser::smt2 {

namespace {

// One name table per token group, in value order. The static_asserts tie
// each table to the enumerators, so the two cannot drift apart.

constexpr const char *s_plain_names[] = {
    "<invalid token>",
    "<eof token>",
    "<parent token>",
    "(",
    ")",
    "<symbol token>",
    "<attribute token>",
    "<open item token>",
    "<term token>",
    "<function application token>",
    "<letbind token>",
    "<parletbind token>",
    "<sorted_var token>",
    "<sorted_vars token>",
    "<binder_body token>",
};

// Literals have no fixed spelling, so their names are descriptions in angle brackets.
constexpr const char *s_literal_names[] = {
    "<decimal value token>", "<hexadecimal value token>",
    "<binary value token>",  "<string value token>",
    "<real value token>",
};

// The size checks compare counts only, so two swapped entries would still compile and print each
// other's name. Keep the order of the enumerators when editing any of these tables.
constexpr const char *s_reserved_names[] = {
    "!",           "_",      "as",  "BINARY",  "DECIMAL", "exists",
    "HEXADECIMAL", "forall", "let", "NUMERAL", "par",     "STRING",
};

constexpr const char *s_command_names[] = {
    "assert",
    "check-sat",
    "check-sat-assuming",
    "declare-const",
    "declare-fun",
    "declare-sort",
    "define-const",
    "define-fun",
    "define-sort",
    "echo",
    "exit",
    "get-assertions",
    "get-assignment",
    "get-info",
    "get-interpolant",
    "get-interpolants",
    "get-model",
    "get-option",
    "get-proof",
    "get-unsat-assumptions",
    "get-unsat-core",
    "get-value",
    "pop",
    "push",
    "reset",
    "reset-assertions",
    "set-info",
    "set-logic",
    "set-option",
};

// The leading colon is part of the name.
constexpr const char *s_keyword_names[] = {
    ":all-statistics",
    ":authors",
    ":assertion-stack-levels",
    ":category",
    ":chainable",
    ":definition",
    ":diagnostic-output-channel",
    ":error-behavior",
    ":extensions",
    ":funs",
    ":funs-description",
    ":global-declarations",
    ":interactive-mode",
    ":language",
    ":left-assoc",
    ":license",
    ":name",
    ":named",
    ":notes",
    ":pattern",
    ":print-success",
    ":produce-assignments",
    ":produce-models",
    ":produce-proofs",
    ":produce-unsat-assumptions",
    ":produce-unsat-cores",
    ":random-seed",
    ":reason-unknown",
    ":regular-output-channel",
    ":reproducible-resource-limit",
    ":right-assoc",
    ":smt-lib-version",
    ":sorts",
    ":sorts-description",
    ":source",
    ":status",
    ":theories",
    ":values",
    ":verbosity",
    ":version",
};

constexpr const char *s_core_names[] = {
    "and", "Bool", "distinct", "=",    "false", "=>",
    "ite", "not",  "or",       "true", "xor",
};

constexpr const char *s_array_names[] = {
    "Array",
    "select",
    "store",
};

// The second entry is a description, since that token has no single spelling; the others are the
// literal operator or sort names.
constexpr const char *s_bv_names[] = {
    "BitVec",  "<bvX token>", "bvadd",    "bvand",       "bvashr",
    "bvcomp",  "concat",      "extract",  "bvlshr",      "bvmul",
    "bvnand",  "bvneg",       "bvnor",    "bvnot",       "bvor",
    "repeat",  "bvrol",       "bvror",    "rotate_left", "rotate_right",
    "bvsdiv",  "bvsge",       "bvsgt",    "bvshl",       "sign_extend",
    "bvsle",   "bvslt",       "bvsmod",   "bvsrem",      "bvsub",
    "bvudiv",  "bvuge",       "bvugt",    "bvule",       "bvult",
    "bvurem",  "bvxnor",      "bvxor",    "zero_extend", "bvdec",
    "bvinc",   "bvredor",     "bvredand", "bvredxor",    "bvnego",
    "bvsaddo", "bvuaddo",     "bvsdivo",  "bvsmulo",     "bvumulo",
    "bvssubo", "bvusubo",
};

// The short and long spellings of a rounding mode, such as "RNA" and "roundNearestTiesToAway", are
// separate tokens with adjacent values.
constexpr const char *s_fp_names[] = {
    "FloatingPoint", "Float16",
    "Float32",       "Float64",
    "Float128",      "RoundingMode",
    "RNA",           "roundNearestTiesToAway",
    "RNE",           "roundNearestTiesToEven",
    "RTN",           "roundTowardNegative",
    "RTP",           "roundTowardPositive",
    "RTZ",           "roundTowardZero",
    "fp.abs",        "fp.add",
    "fp.div",        "fp.eq",
    "fp.fma",        "fp",
    "fp.geq",        "fp.gt",
    "fp.isInfinite", "fp.isNaN",
    "fp.isNegative", "fp.isNormal",
    "fp.isPositive", "fp.isSubnormal",
    "fp.isZero",     "fp.leq",
    "fp.lt",         "fp.max",
    "fp.min",        "fp.mul",
    "NaN",           "fp.neg",
    "-oo",           "-zero",
    "+oo",           "+zero",
    "fp.rem",        "fp.roundToIntegral",
    "fp.sqrt",       "fp.sub",
    "to_fp",         "to_fp_unsigned",
    "fp.to_sbv",     "fp.to_ubv",
};

constexpr const char *s_reals_names[] = {
    "/",
};

// Counts both ends, hence the 1: a group with a single token has span 1. `last` must not be below
// `first`, or the unsigned subtraction wraps.
constexpr uint32_t span(Token first, Token last) {
  return static_cast<uint32_t>(last) - static_cast<uint32_t>(first) + 1;
}

// Each check names the first and last enumerator of its group. A token added after the last one
// needs its name in the table and the check moved to it; without both, the check still passes and
// the token prints as unsupported.
static_assert(std::size(s_plain_names) ==
              span(Token::INVALID, Token::BINDER_BODY));
static_assert(std::size(s_literal_names) ==
              span(Token::DECIMAL_VALUE, Token::REAL_VALUE));
static_assert(std::size(s_reserved_names) ==
              span(Token::BANG, Token::RESERVED_STRING));
static_assert(std::size(s_command_names) ==
              span(Token::CMD_ASSERT, Token::CMD_SET_OPTION));
static_assert(std::size(s_keyword_names) ==
              span(Token::KW_ALL_STATISTICS, Token::KW_VERSION));
static_assert(std::size(s_core_names) ==
              span(Token::CORE_AND, Token::CORE_XOR));
static_assert(std::size(s_array_names) ==
              span(Token::ARRAY_SORT, Token::ARRAY_STORE));
static_assert(std::size(s_bv_names) == span(Token::BV_BITVEC, Token::BV_USUBO));
static_assert(std::size(s_fp_names) ==
              span(Token::FP_FLOATINGPOINT, Token::FP_TO_UBV));
static_assert(std::size(s_reals_names) ==
              span(Token::REAL_DIV, Token::REAL_DIV));
// These pin absolute values. Together with the sizes they fix where a group starts: 29 commands
// ending at 1052 begin at 1024, and 40 keywords ending at 2087 begin at 2048. Adding a token to
// one of these four groups changes the number here.
static_assert(static_cast<uint32_t>(Token::CMD_SET_OPTION) == 1052);
static_assert(static_cast<uint32_t>(Token::KW_VERSION) == 2087);
static_assert(static_cast<uint32_t>(Token::BV_USUBO) == 16435);
static_assert(static_cast<uint32_t>(Token::FP_TO_UBV) == 32817);

// A run of tokens with consecutive values, starting at `first`. The name tables have no
// terminator, so `size` is the sole bound on the index.
struct Group {
  uint32_t first;
  const char *const *names;
  uint32_t size;
};

// N is deduced from the array itself, so the size always matches the table. The class value serves
// as the first token's value, so a group's first enumerator must equal its class.
template <size_t N>
constexpr Group group(TokenClass tclass, const char *const (&names)[N]) {
  return {static_cast<uint32_t>(tclass), names, static_cast<uint32_t>(N)};
}

// The plain tokens start at 0 and are entered directly instead of through a token class. A new
// table has no effect on printing until it is listed here.
constexpr Group s_groups[] = {
    {0, s_plain_names, static_cast<uint32_t>(std::size(s_plain_names))},
    group(TokenClass::LITERAL, s_literal_names),
    group(TokenClass::RESERVED, s_reserved_names),
    group(TokenClass::COMMAND, s_command_names),
    group(TokenClass::KEYWORD, s_keyword_names),
    group(TokenClass::CORE, s_core_names),
    group(TokenClass::ARRAY, s_array_names),
    group(TokenClass::BV, s_bv_names),
    group(TokenClass::FP, s_fp_names),
    group(TokenClass::REALS, s_reals_names),
};

// Returns a pointer to a string literal, never null, which the caller must not free.
const char *token_name(Token token) {
  const uint32_t value = static_cast<uint32_t>(token);
  for (const Group &g : s_groups) {
    // The first comparison keeps the subtraction from wrapping. For 1052 in the command group,
    // 1052 - 1024 = 28 is below 29 and selects "set-option"; 1053 gives 29 and is refused. Values
    // in the gaps between groups match nothing and reach the fallback.
    if (value >= g.first && value - g.first < g.size) {
      return g.names[value - g.first];
    }
  }
  return "<unsupported token>";
}

}  // namespace

std::ostream &operator<<(std::ostream &out, Token token) {
  return out << token_name(token);
}

}  // namespace vexa::parser::smt2

namespace std {

// Placed in namespace std so that std::to_string accepts tokens like numbers. The qualified call
// reaches token_name although it sits in an unnamed namespace, because both are in the same
// translation unit.
std::string to_string(vexa::parser::smt2::Token token) {
  return vexa::parser::smt2::token_name(token);
}

}  // namespace std
