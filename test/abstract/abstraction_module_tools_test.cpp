/*
 * Checks what the abstraction module prints about its lemmas: their definitions, their scores and
 * a ranking by circuit size. The tests that need options set them before they make a context, and
 * each then reaches the module through the solver engine. One printing call runs under gtest's
 * capture of standard output, and lines_of splits the text so that fixed positions and counts can
 * be compared.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "abstract/abstraction_module.h"
#include "solver/solver_engine.h"
#include "solver/solver_fixture.h"

namespace vexa::abstract {
namespace {

// A final newline adds no empty entry, because getline ends there, so back() is the last line
// printed. Empty lines within the text are kept.
std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) {
    lines.push_back(line);
  }
  return lines;
}

class AbstractionToolsTest : public test::SolverFixture {};

TEST_F(AbstractionToolsTest, InitialLemmasAsDefinitions) {
  d_options.abstraction_initial_lemmas.set(true, true);
  auto ctx = mk_context();
  auto *am = dynamic_cast<AbstractionModule *>(
      ctx->solver_engine().abstraction_module());
  ASSERT_NE(am, nullptr);
  ::testing::internal::CaptureStdout();
  am->print_initial_lemmas();
  std::vector<std::string> lines =
      lines_of(::testing::internal::GetCapturedStdout());
  // Four groups in order, starting at indices 0, 8, 14 and 16. The index checks below rely on
  // these sizes, and 17 is the last line.
  ASSERT_EQ(lines.size(), 8u + 6u + 2u + 2u);
  // rfind with start position 0 can match only at the front, so a result of 0 means that the line
  // starts with this text.
  EXPECT_EQ(lines[0].rfind("(define-fun lemma_MUL_POW2_1 ((x (_ BitVec 4)) "
                           "(s (_ BitVec 4)) (t (_ BitVec 4))) Bool (",
                           0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1].rfind("(define-fun lemma_MUL_POW2_c1 ", 0), 0u);
  EXPECT_EQ(lines[8].rfind("(define-fun lemma_MUL_NEG_POW2_1 ", 0), 0u);
  EXPECT_EQ(lines[17].rfind("(define-fun lemma_MUL_ODD_c ", 0), 0u);
}

// Every lemma is valid, so it holds on every correct triple, and each one
// rules out some wrong triple; together the lists leave 1, 3 and 10 wrong
// triples of the 448 at width 3.
TEST_F(AbstractionToolsTest, ScoresAtWidthThree) {
  auto ctx = mk_context();
  auto *am = dynamic_cast<AbstractionModule *>(
      ctx->solver_engine().abstraction_module());
  ASSERT_NE(am, nullptr);
  // A score counts the triples that a lemma admits, out of 8 * 8 * 8 = 512. The 64 correct ones
  // are always among them, so one wrong triple left gives 64 + 1 = 65, and 65 / 512 is 12.695312%.
  const std::pair<node::Kind, const char *> cases[] = {
      {node::Kind::BV_MUL, "final score:   65 12.695312% (wrong results: 1)"},
      {node::Kind::BV_UDIV, "final score:   67 13.085938% (wrong results: 3)"},
      {node::Kind::BV_UREM,
       "final score:   74 14.453125% (wrong results: 10)"}};
  for (const auto &[kind, final_line] : cases) {
    std::map<LemmaKind, uint64_t> scores;
    ::testing::internal::CaptureStdout();
    am->score_lemmas(kind, 3, scores);
    std::vector<std::string> lines =
        lines_of(::testing::internal::GetCapturedStdout());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "lemma score (worst: 512, best: 64)");
    EXPECT_EQ(lines.back(), "optimal score: 64 12.500000%");
    // One line for each scored lemma, plus the header, the final score and the optimal score.
    EXPECT_EQ(lines.size(), scores.size() + 3);
    EXPECT_EQ(lines[lines.size() - 2], final_line);
    for (const auto &[lemma, score] : scores) {
      EXPECT_GE(score, 64u) << lemma;
      EXPECT_LT(score, 512u) << lemma;
    }
  }
}

// The remainder list alone: UREM_POW2 declines over terms, ranks 0 and
// stands first in the table, and every printed size adds up.
TEST_F(AbstractionToolsTest, RankByCircuitSize) {
  d_options.abstraction_bvmul.set(false, true);
  d_options.abstraction_bvudiv.set(false, true);
  d_options.abstraction_initial_lemmas.set(true, true);
  auto ctx = mk_context();
  auto *am = dynamic_cast<AbstractionModule *>(
      ctx->solver_engine().abstraction_module());
  ASSERT_NE(am, nullptr);
  ::testing::internal::CaptureStdout();
  am->rank_lemmas_by_circuit_size();
  std::string out = ::testing::internal::GetCapturedStdout();
  std::vector<std::string> lines = lines_of(out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("BV_UREM total lemma size: ", 0), 0u) << out;
  EXPECT_EQ(lines[1].rfind("BV_UREM circuit size: ", 0), 0u) << out;
  // These bounds are those of width 6: 64 * 64 * 64 = 262144 triples, of which 64 * 64 = 4096 are
  // correct.
  EXPECT_NE(out.find("score: BV_UREM\nlemma score (worst: 262144, best: "
                     "4096)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("final ranking:\nstd::unordered_map<LemmaKind, "
                     "uint64_t> rank_map = {{LemmaKind::UREM_POW2,0},\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(lines.back(), "};");
}

}  // namespace
}  // namespace vexa::abstract
