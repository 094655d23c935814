/*
 * Turns assertions into numbered BTOR2 lines. The view overload of print_formula gathers each
 * reachable term and sort once, in maps ordered by id, then writes sorts, terms and constraints in
 * that order. Each stage records its line numbers by id, and later lines refer back through those
 * maps. This needs operands and component sorts to have smaller ids than their users; otherwise
 * the at() lookups throw. Unsupported input is detected while writing, so earlier lines may
 * already be in the stream when the exception leaves.
 */
#include "printer/btor2_printer.h"

#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "bv/bitvector.h"
#include "node/assertion_stack.h"
#include "node/kind_info.h"
#include "util/stream_settings.h"

namespace vexa {

using node::Kind;

namespace {

/**
 * A symbol as one BTOR2 token: the reader ends a symbol at white space and
 * starts a comment at ";", so every character outside "!" to "~" and every
 * "," or ";" becomes "_".
 */
std::string btor2_symbol(const std::string &s) {
  // Works byte by byte, so "a b;c" becomes "a_b_c" and a two-byte UTF-8 character becomes two
  // underscores. Different symbols can end up equal; lines refer to each other by number, not by
  // symbol.
  std::string res = s;
  for (char &c : res) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 33 || u > 126 || c == ',' || c == ';') {
      c = '_';
    }
  }
  return res;
}

/** Writes numbered lines, each flushed; numbers in decimal whatever the
 * stream's format flags, which are restored afterwards. */
class LineWriter {
 public:
  // Setting the flags to dec alone also clears showbase, showpos and the like. A pending width
  // would pad the first number, so it is dropped, and it is not restored later.
  explicit LineWriter(std::ostream &out) : d_out(out), d_flags(out.flags()) {
    out.flags(std::ios_base::dec);
    out.width(0);
  }
  // Runs during unwinding too, so the caller's flags come back even when a term is rejected
  // halfway.
  ~LineWriter() { d_out.flags(d_flags); }
  // A copy would have its own counter and hand out line numbers twice.
  LineWriter(const LineWriter &) = delete;
  LineWriter &operator=(const LineWriter &) = delete;

  int64_t next() { return d_next++; }
  int64_t peek() const { return d_next; }
  std::ostream &out() { return d_out; }
  void end() { d_out << std::endl; }

 private:
  std::ostream &d_out;
  std::ios_base::fmtflags d_flags;
  // Numbering starts at 1, which leaves 0 free to mean "no line yet" in the expansion of distinct.
  int64_t d_next = 1;
};

}  // namespace

void Btor2Printer::print_formula(std::ostream &out,
                                 const backtrack::AssertionView &view) {
  // A stream on which no format was set yields 0 here, which ends in the binary branch below.
  uint8_t format = static_cast<uint8_t>(
      out.iword(util::set_bv_format::s_stream_index_bv_format) & 0xff);
  std::vector<Node> assertions;
  for (uint64_t i = view.begin(), n = view.end(); i < n; ++i) {
    assertions.push_back(view[i]);
  }

  // Terms and sorts by ascending id; array sorts bring their components.
  std::map<uint64_t, Node> terms;
  std::map<uint64_t, Type> sorts;
  {
    // An explicit stack keeps deep terms from exhausting the call stack. It holds pointers into
    // `assertions` and into the nodes' children, so that vector must not change during the walk.
    std::vector<const Node *> stack;
    for (const Node &a : assertions) {
      stack.push_back(&a);
    }
    std::vector<const Type *> sort_stack;
    while (!stack.empty()) {
      const Node &t = *stack.back();
      stack.pop_back();
      // A failed emplace means the term was reached before, so shared subterms are expanded once.
      if (t.is_null() || !terms.emplace(t.id(), t).second) {
        continue;
      }
      sort_stack.push_back(&t.type());
      while (!sort_stack.empty()) {
        const Type *s = sort_stack.back();
        sort_stack.pop_back();
        if (sorts.emplace(s->id(), *s).second && s->is_array()) {
          sort_stack.push_back(&s->array_index());
          sort_stack.push_back(&s->array_element());
        }
      }
      for (const Node &c : t) {
        stack.push_back(&c);
      }
    }
  }

  LineWriter w(out);
  std::unordered_map<uint64_t, int64_t> sort_ids;
  // An array line names the lines of its index and element sorts, which must therefore come
  // earlier in this order.
  for (const auto &[id, s] : sorts) {
    if (s.is_fp()) {
      throw printer::Exception("invalid type 'fp', is not BTOR2 compliant");
    }
    if (!s.is_bool() && !s.is_bv() && !s.is_array()) {
      throw printer::Exception("invalid type 'fun', is not BTOR2 compliant");
    }
    int64_t line = w.next();
    sort_ids.emplace(id, line);
    w.out() << line << " sort ";
    if (s.is_bool()) {
      w.out() << "bitvec 1";
    } else if (s.is_bv()) {
      w.out() << "bitvec " << std::to_string(s.bv_size());
    } else {
      w.out() << "array " << sort_ids.at(s.array_index().id()) << " "
              << sort_ids.at(s.array_element().id());
    }
    w.end();
  }

  std::unordered_map<uint64_t, int64_t> term_ids;
  for (const auto &[id, t] : terms) {
    Kind k = t.kind();
    int64_t sid = sort_ids.at(t.type().id());
    if (k == Kind::CONSTANT) {
      int64_t line = w.next();
      term_ids.emplace(id, line);
      w.out() << line << " input " << sid;
      auto symbol = t.symbol();
      if (symbol && !symbol->get().empty()) {
        w.out() << " " << btor2_symbol(symbol->get());
      }
      w.end();
      continue;
    }
    // For example, true becomes the one-bit value 1. Formats other than 10 and 16 are written in
    // binary.
    if (k == Kind::VALUE) {
      // Booleans are the 1-bit values 1 and 0.
      BitVector bv = t.type().is_bool()
                         ? BitVector::from_ui(1, t.value<bool>() ? 1 : 0)
                         : t.value<BitVector>();
      int64_t line = w.next();
      term_ids.emplace(id, line);
      w.out() << line;
      if (format == 10) {
        w.out() << " constd " << sid << " " << bv.str(10);
      } else if (format == 16) {
        w.out() << " consth " << sid << " " << bv.str(16);
      } else {
        w.out() << " const " << sid << " " << bv.str(2);
      }
      w.end();
      continue;
    }
    // An empty name in the kind table marks an operator that BTOR2 lacks.
    const char *op = node::s_info[k].btor2_name;
    if (*op == '\0') {
      std::stringstream ss;
      ss << k;
      throw printer::Exception("invalid operator '" + ss.str() +
                               "', is not BTOR2 compliant");
    }
    if (k == Kind::DISTINCT && t.num_children() != 2) {
      // BTOR2's neq is binary: the conjunction of all pairs, or true for
      // fewer than two children.
      size_t n = t.num_children();
      int64_t res = 0;
      if (n < 2) {
        res = w.next();
        w.out() << res << " one " << sid;
        w.end();
      }
      for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
          int64_t neq = w.next();
          w.out() << neq << " neq " << sid << " " << term_ids.at(t[i].id())
                  << " " << term_ids.at(t[j].id());
          w.end();
          if (res == 0) {
            res = neq;
            continue;
          }
          int64_t conj = w.next();
          w.out() << conj << " and " << sid << " " << res << " " << neq;
          w.end();
          res = conj;
        }
      }
      // Parents refer to the last line of the expansion, 11 in that example, or to the "one" line.
      term_ids.emplace(id, res);
      continue;
    }
    int64_t line = w.next();
    term_ids.emplace(id, line);
    w.out() << line << " " << op << " " << sid;
    for (const Node &c : t) {
      w.out() << " " << term_ids.at(c.id());
    }
    // Indices follow the operands as plain numbers, not as references to lines.
    for (size_t i = 0, n = t.num_indices(); i < n; ++i) {
      w.out() << " " << std::to_string(t.index(i));
    }
    w.end();
  }

  // peek() does not advance the counter; constraint numbers are computed from `first`, so no
  // next() may follow. An assertion that occurs twice gets two constraints on the same term line.
  int64_t first = w.peek();
  for (size_t i = 0; i < assertions.size(); ++i) {
    w.out() << first + static_cast<int64_t>(i) << " constraint "
            << term_ids.at(assertions[i].id());
    w.end();
  }
}

void Btor2Printer::print_formula(std::ostream &out,
                                 const std::vector<Node> &assertions) {
  // The view refers to this temporary stack, so the stack is declared first and outlives it.
  backtrack::AssertionStack stack;
  for (const Node &a : assertions) {
    stack.push_back(a);
  }
  backtrack::AssertionView view(stack);
  print_formula(out, view);
}

}  // namespace vexa
