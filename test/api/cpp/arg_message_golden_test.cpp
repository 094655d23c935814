// The messages for wrong arguments, on every path that checks them: the type
// checker, the C++ term manager, the C interface and the SMT-LIB parser. For
// every kind a table of argument lists (wrong sorts, wrong counts, wrong
// indices, mixed widths, non-variables for binders, several faults at once)
// is run through each path, and the messages are compared with the golden
// file beside this test. The file keeps, per kind, the number of cases, a
// hash of the message of every case and path, and each distinct combination
// of messages with its count and first case.
//
// ORVANE_ARG_MESSAGES_WRITE=<file> writes the golden file instead;
// ORVANE_ARG_MESSAGES_DUMP=<file> writes the message of every case, for a
// diff between two builds.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "api/c/orvane_term_manager.h"
#include "api/cpp/enum_tables.h"
#include "bv/bitvector.h"
#include "node/kind_info.h"
#include "node/type_checker.h"
#include "orvane/c/orvane.h"
#include "orvane/exception.h"
#include "orvane/options.h"
#include "orvane/parser.h"

namespace {

using orvane::Kind;
using orvane::Term;

std::string c_message;

void record_c_message(const char *msg) {
  c_message = msg;
}

/** An argument of the table. */
struct Arg {
  std::string name;
  Term term;
  OrvaneTerm handle;
  /** SMT-LIB sort of a variable, empty for the others. */
  std::string var_sort;
  /** A constant the parser has declared under `name`. */
  bool declared;
};

class ArgMessages {
 public:
  ArgMessages() {
    d_ctm = orvane_term_manager_new();
    d_other = orvane_term_manager_new();
    orvane::TermManager &tm = d_ctm->d_tm;
    d_parser =
        std::make_unique<orvane::parser::Parser>(tm, d_options, "smt2", &d_out);
    orvane::Sort bv8 = tm.mk_bv_sort(8);
    orvane::Sort fn =
        tm.mk_fun_sort({bv8, tm.mk_bool_sort()}, tm.mk_bv_sort(4));
    add_const("p", tm.mk_bool_sort(), "Bool");
    add_const("b1", tm.mk_bv_sort(1), "(_ BitVec 1)");
    add_const("b4", tm.mk_bv_sort(4), "(_ BitVec 4)");
    add_const("b8", bv8, "(_ BitVec 8)");
    // The widest bit-vector: its sums and repeats overflow.
    add_const("bmax", tm.mk_bv_sort(vexa::BitVector::s_max_size),
              "(_ BitVec " + std::to_string(vexa::BitVector::s_max_size) + ")");
    add_const("f16", tm.mk_fp_sort(5, 11), "(_ FloatingPoint 5 11)");
    add_const("f32", tm.mk_fp_sort(8, 24), "Float32");
    add_const("rm", tm.mk_rm_sort(), "RoundingMode");
    add_const("arr", tm.mk_array_sort(bv8, tm.mk_bv_sort(4)),
              "(Array (_ BitVec 8) (_ BitVec 4))");
    d_parser->parse("(declare-fun fn ((_ BitVec 8) Bool) (_ BitVec 4))", false,
                    false);
    add(Arg{"fn", tm.mk_const(fn, "fn"), nullptr, "", true});
    add(Arg{"vb", tm.mk_var(tm.mk_bool_sort(), "vb"), nullptr, "Bool", false});
    add(Arg{"v8", tm.mk_var(bv8, "v8"), nullptr, "(_ BitVec 8)", false});
    add(Arg{"null", Term(), nullptr, "", false});
    Arg other{"o8", d_other->d_tm.mk_const(d_other->d_tm.mk_bv_sort(8), "o8"),
              nullptr, "", false};
    other.handle = d_other->export_term(other.term);
    d_args.push_back(other);
  }

  ~ArgMessages() {
    d_parser.reset();
    orvane_term_manager_delete(d_ctm);
    orvane_term_manager_delete(d_other);
  }

  /** The argument of the table named `name`. */
  const Arg &arg(const std::string &name) const {
    for (const Arg &a : d_args) {
      if (a.name == name) {
        return a;
      }
    }
    abort();
  }

  std::vector<Arg> args(const std::vector<std::string> &names) const {
    std::vector<Arg> res;
    for (const std::string &n : names) {
      res.push_back(arg(n));
    }
    return res;
  }

  /** The messages of the four paths for one case, "-" where a path cannot
   * express it and "ok" where it accepts it. */
  std::vector<std::string> run(Kind kind,
                               const std::vector<Arg> &args,
                               const std::vector<uint64_t> &indices) {
    std::string cpp_msg = cpp(kind, args, indices);
    std::string c_msg = c(kind, args, indices);
    // The C interface passes the C++ text on: say so, to keep the file short.
    if (c_msg == "orvane: error:  " + cpp_msg + "\n") {
      c_msg = "as C++";
    }
    const std::string sig =
        "invalid call to 'orvane::Term orvane::TermManager::mk_term("
        "orvane::Kind, const std::vector<orvane::Term>&, const "
        "std::vector<long unsigned int>&)', ";
    if (cpp_msg.compare(0, sig.size(), sig) == 0) {
      cpp_msg = "mk_term: " + cpp_msg.substr(sig.size());
    }
    return {type_checker(kind, args, indices), cpp_msg, c_msg,
            smt2(kind, args, indices)};
  }

  const std::vector<Arg> &pool() const { return d_args; }

 private:
  void add(Arg a) {
    if (!a.term.is_null()) {
      a.handle = d_ctm->export_term(a.term);
    }
    d_args.push_back(a);
  }

  void add_const(const std::string &name,
                 const orvane::Sort &sort,
                 const std::string &smt2) {
    d_parser->parse("(declare-const " + name + " " + smt2 + ")", false, false);
    add(Arg{name, d_ctm->d_tm.mk_const(sort, name), nullptr, "", true});
  }

  static std::string type_checker(Kind kind,
                                  const std::vector<Arg> &args,
                                  const std::vector<uint64_t> &indices) {
    const auto &kinds = orvane::public_to_internal_kind_table();
    auto it = kinds.find(kind);
    if (it == kinds.end()) {
      return "-";
    }
    std::vector<vexa::Node> children;
    for (const Arg &a : args) {
      children.push_back(a.term.is_null() ? vexa::Node() : a.term.node());
    }
    auto [ok, msg] =
        vexa::node::TypeChecker::check_type(it->second, children, indices);
    return ok ? "ok" : msg;
  }

  std::string cpp(Kind kind,
                  const std::vector<Arg> &args,
                  const std::vector<uint64_t> &indices) {
    std::vector<Term> terms;
    for (const Arg &a : args) {
      terms.push_back(a.term);
    }
    try {
      d_ctm->d_tm.mk_term(kind, terms, indices);
    } catch (const orvane::Exception &e) {
      return e.msg();
    }
    return "ok";
  }

  std::string c(Kind kind,
                const std::vector<Arg> &args,
                const std::vector<uint64_t> &indices) {
    std::vector<OrvaneTerm> handles;
    for (const Arg &a : args) {
      handles.push_back(a.handle);
    }
    c_message.clear();
    orvane_set_abort_callback(record_c_message);
    OrvaneTerm res = orvane_mk_term_indexed(
        d_ctm, static_cast<OrvaneKind>(kind),
        static_cast<uint32_t>(handles.size()), handles.data(),
        static_cast<uint32_t>(indices.size()), indices.data());
    orvane_set_abort_callback(nullptr);
    if (res != nullptr) {
      d_ctm->release(res);
    }
    return c_message.empty() ? "ok" : c_message;
  }

  /** The SMT-LIB text of the case, empty where it has none. */
  static std::string smt2_text(Kind kind,
                               const std::vector<Arg> &args,
                               const std::vector<uint64_t> &indices) {
    const auto &kinds = orvane::public_to_internal_kind_table();
    auto it = kinds.find(kind);
    if (it == kinds.end()) {
      return "";
    }
    vexa::node::Kind ikind = it->second;
    if (vexa::node::is_binder(ikind)) {
      if (args.size() < 2) {
        return "";
      }
      std::string vars;
      for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i].var_sort.empty()) {
          return "";
        }
        vars += "(" + args[i].name + " " + args[i].var_sort + ")";
      }
      const Arg &body = args.back();
      bool bound = false;
      for (size_t i = 0; i + 1 < args.size(); ++i) {
        bound = bound || args[i].name == body.name;
      }
      if (!body.declared && !bound) {
        return "";
      }
      return "(" + std::string(vexa::node::s_info[ikind].smt2_name) + " (" +
             vars + ") " + body.name + ")";
    }
    std::string res = "(";
    if (ikind == vexa::node::Kind::APPLY) {
      if (args.empty()) {
        return "";
      }
    } else {
      std::string name = vexa::node::s_info[ikind].smt2_name;
      if (name.empty()) {
        return "";
      }
      if (vexa::node::s_info[ikind].num_indices == 0) {
        if (!indices.empty()) {
          return "";
        }
        res += name;
      } else {
        res += "(_ " + name;
        for (uint64_t i : indices) {
          res += " " + std::to_string(i);
        }
        res += ")";
      }
    }
    for (size_t i = 0; i < args.size(); ++i) {
      if (!args[i].declared) {
        return "";
      }
      res += (i == 0 && ikind == vexa::node::Kind::APPLY ? "" : " ") +
             args[i].name;
    }
    return res + ")";
  }

  std::string smt2(Kind kind,
                   const std::vector<Arg> &args,
                   const std::vector<uint64_t> &indices) {
    std::string text = smt2_text(kind, args, indices);
    if (text.empty()) {
      return "-";
    }
    try {
      d_parser->parse_term(text);
    } catch (const orvane::parser::Exception &e) {
      return e.msg();
    } catch (const orvane::Exception &e) {
      return "term manager: " + e.msg();
    }
    return "ok";
  }

  OrvaneTermManager *d_ctm;
  OrvaneTermManager *d_other;
  orvane::Options d_options;
  std::ostringstream d_out;
  std::unique_ptr<orvane::parser::Parser> d_parser;
  std::vector<Arg> d_args;
};

/** Every list of `len` names from `names`, in order. */
void product(const std::vector<std::string> &names,
             size_t len,
             const std::function<void(const std::vector<std::string> &)> &f) {
  std::vector<size_t> pos(len, 0);
  while (true) {
    std::vector<std::string> list;
    for (size_t p : pos) {
      list.push_back(names[p]);
    }
    f(list);
    size_t i = len;
    while (i > 0 && ++pos[i - 1] == names.size()) {
      pos[--i] = 0;
    }
    if (i == 0) {
      return;
    }
  }
}

constexpr uint64_t s_max = UINT64_MAX;

/** The cases of one kind: a description and the argument names and
 * indices. */
struct Case {
  std::vector<std::string> args;
  std::vector<uint64_t> indices;
};

std::vector<Case> cases_of(Kind kind, const std::vector<std::string> &all) {
  std::vector<Case> res;
  const auto &kinds = orvane::public_to_internal_kind_table();
  auto it = kinds.find(kind);
  vexa::node::Kind ikind =
      it == kinds.end() ? vexa::node::Kind::EQUAL : it->second;
  const vexa::node::KindInfo &info = vexa::node::s_info[ikind];
  size_t arity =
      info.num_children == vexa::node::s_nary ? 2 : info.num_children;
  if (ikind == vexa::node::Kind::APPLY) {
    arity = 3;
  }
  size_t nidx = info.num_indices;

  std::vector<std::vector<uint64_t>> index_sets;
  std::vector<std::vector<uint64_t>> index_defaults;
  if (nidx == 0) {
    index_sets = {{}};
    index_defaults = {{}};
  } else if (nidx == 1) {
    for (uint64_t i :
         {0ul, 1ul, 2ul, 3ul, 4ul, 7ul, 8ul, 9ul, uint64_t{1} << 32, s_max}) {
      index_sets.push_back({i});
    }
    index_defaults = {{3}};
  } else {
    for (uint64_t i : {0ul, 1ul, 2ul, 3ul, 4ul, 5ul, 7ul, 8ul, s_max}) {
      for (uint64_t j : {0ul, 1ul, 2ul, 3ul, 4ul, 5ul, 7ul, 8ul, s_max}) {
        index_sets.push_back({i, j});
      }
    }
    index_defaults = {{3, 1}, {5, 11}};
  }
  auto add = [&](const std::vector<std::string> &args,
                 const std::vector<std::vector<uint64_t>> &sets) {
    for (const auto &idx : sets) {
      res.push_back({args, idx});
    }
  };

  // Wrong counts of indices, and of arguments with one argument repeated.
  std::vector<std::string> first(arity, all[3]);
  add(first, {std::vector<uint64_t>(nidx + 1, 1)});
  if (nidx > 0) {
    add(first, {std::vector<uint64_t>(nidx - 1, 1)});
  }
  add({}, index_defaults);
  for (size_t len : {arity - 1, arity + 1, arity + 2}) {
    if (len == 0 || len > 5) {
      continue;
    }
    for (const std::string &a : all) {
      add(std::vector<std::string>(len, a), index_defaults);
    }
  }
  // Every list of the kind's arity over a pool that shrinks as the lists
  // grow, with every index set over a smaller pool still.
  const std::vector<std::string> pool3 = {"p",  "b4",  "b8", "f16", "f32",
                                          "rm", "arr", "v8", "null"};
  const std::vector<std::string> pool4 = {"rm", "f16", "f32", "b8", "null"};
  const std::vector<std::string> &pool = arity <= 2   ? all
                                         : arity == 3 ? pool3
                                                      : pool4;
  product(pool, arity, [&](const auto &args) { add(args, index_defaults); });
  if (nidx > 0) {
    const std::vector<std::string> ipool =
        arity == 1 ? all : std::vector<std::string>{"rm",  "b4", "b8",
                                                    "f16", "p",  "null"};
    product(ipool, arity, [&](const auto &args) { add(args, index_sets); });
  }
  // Widths that add up beyond the widest bit-vector.
  if (ikind == vexa::node::Kind::BV_CONCAT ||
      ikind == vexa::node::Kind::FP_FP) {
    for (const auto &args :
         std::vector<std::vector<std::string>>{{"b1", "bmax", "b4"},
                                               {"bmax", "b4", "p"},
                                               {"b4", "p", "bmax"},
                                               {"bmax", "bmax", "bmax"},
                                               {"b8", "bmax", "null"},
                                               {"b1", "b8", "bmax"}}) {
      add(args, index_defaults);
    }
  }
  // Nested n-ary lists: three and four arguments over the small pools.
  if (vexa::node::takes_two_or_more(ikind) || kind == Kind::IFF) {
    product(pool3, 3, [&](const auto &args) { add(args, index_defaults); });
    product(pool4, 4, [&](const auto &args) { add(args, index_defaults); });
  }
  return res;
}

std::string describe(Kind kind, const Case &c) {
  std::string res = std::to_string(kind) + "(";
  for (size_t i = 0; i < c.args.size(); ++i) {
    res += (i ? "," : "") + c.args[i];
  }
  res += ")[";
  for (size_t i = 0; i < c.indices.size(); ++i) {
    res += (i ? "," : "") + std::to_string(c.indices[i]);
  }
  return res + "]";
}

uint64_t fnv(uint64_t h, const std::string &s) {
  for (unsigned char c : s) {
    h = (h ^ c) * 1099511628211ull;
  }
  return (h ^ 0xff) * 1099511628211ull;
}

std::string golden_path() {
  // The tests know the source tree by the shared folder beside it.
  std::string shared = ORVANE_SHARED_DIR;
  std::string root = shared.substr(0, shared.rfind("/../shared"));
  return root + "/test/api/cpp/arg_message_golden.txt";
}

/** The golden text of the current build; every case to `dump` when given. */
std::string current_golden(std::ostream *dump) {
  ArgMessages am;
  std::vector<std::string> all;
  for (const Arg &a : am.pool()) {
    all.push_back(a.name);
  }
  std::map<std::string, size_t> ids;
  std::vector<std::string> messages;
  auto id_of = [&](const std::string &m) {
    auto [it, fresh] = ids.emplace(m, messages.size());
    if (fresh) {
      messages.push_back(m);
    }
    return it->second;
  };
  std::ostringstream kinds_out;
  for (int k = 0; k < ORVANE_KIND_NUM_KINDS; ++k) {
    Kind kind = static_cast<Kind>(k);
    if (kind == Kind::CONSTANT || kind == Kind::VALUE ||
        kind == Kind::VARIABLE || kind == Kind::CONST_ARRAY) {
      continue;
    }
    uint64_t hash = 14695981039346656037ull;
    // Each distinct combination of message ids: count and first case.
    std::map<std::string, std::pair<size_t, std::string>> combos;
    std::vector<std::string> order;
    std::vector<Case> cases = cases_of(kind, all);
    for (const Case &c : cases) {
      std::vector<std::string> msgs = am.run(kind, am.args(c.args), c.indices);
      std::string combo;
      for (const std::string &m : msgs) {
        hash = fnv(hash, m);
        combo += (combo.empty() ? "" : " ") + std::to_string(id_of(m));
      }
      std::string desc = describe(kind, c);
      if (dump) {
        *dump << desc << "\n";
        for (const std::string &m : msgs) {
          *dump << "  " << m << "\n";
        }
      }
      auto [it, fresh] = combos.emplace(combo, std::make_pair(0, desc));
      if (fresh) {
        order.push_back(combo);
      }
      ++it->second.first;
    }
    kinds_out << "kind " << std::to_string(kind) << " cases " << cases.size()
              << " hash " << std::hex << hash << std::dec << "\n";
    for (const std::string &combo : order) {
      kinds_out << "  " << combo << " x" << combos[combo].first << " "
                << combos[combo].second << "\n";
    }
  }
  std::ostringstream out;
  out << "# Generated by arg_message_golden_test.cpp: per kind the cases, a "
         "hash of their messages\n# and each combination of message ids "
         "(type checker, C++, C, SMT-LIB) with\n# its count and first "
         "case.\n";
  for (size_t i = 0; i < messages.size(); ++i) {
    out << "msg " << i << " " << messages[i] << "\n";
  }
  out << kinds_out.str();
  return out.str();
}

TEST(ArgMessageGolden, EveryKindEveryPath) {
  const char *write = std::getenv("ORVANE_ARG_MESSAGES_WRITE");
  const char *dump_path = std::getenv("ORVANE_ARG_MESSAGES_DUMP");
  std::ofstream dump;
  if (dump_path) {
    dump.open(dump_path);
  }
  std::string current = current_golden(dump_path ? &dump : nullptr);
  if (write) {
    std::ofstream(write) << current;
    return;
  }
  std::ifstream in(golden_path());
  ASSERT_TRUE(in) << "missing " << golden_path();
  std::stringstream golden;
  golden << in.rdbuf();
  if (golden.str() == current) {
    return;
  }
  // Name the first differing line; the whole text is too long to print.
  std::istringstream a(golden.str()), b(current);
  std::string la, lb;
  size_t line = 0;
  while (true) {
    ++line;
    bool ga = static_cast<bool>(std::getline(a, la));
    bool gb = static_cast<bool>(std::getline(b, lb));
    if (!ga && !gb) {
      break;
    }
    if (la != lb || ga != gb) {
      FAIL() << "line " << line << " differs\n  golden:  " << la
             << "\n  current: " << lb;
    }
  }
}

}  // namespace
