#include "printer/smt2_printer.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "bv/bitvector.h"
#include "fp/floating_point.h"
#include "fp/rounding_mode.h"
#include "node/assertion_stack.h"
#include "node/kind_info.h"
#include "printer/smt2/character_classes.h"
#include "printer/smt2/token.h"
#include "util/stream_settings.h"

namespace vexa {

using node::Kind;
using node::s_info;

namespace {

using parser::smt2::CharacterClasses;
using parser::smt2::Token;
using parser::smt2::TokenClass;

bool is_leaf_kind(Kind k) {
  return k == Kind::NULL_NODE || k == Kind::CONSTANT || k == Kind::VALUE ||
         k == Kind::VARIABLE;
}

uint8_t read_format(std::ostream &out) {
  uint8_t f = static_cast<uint8_t>(
      out.iword(util::set_bv_format::s_stream_index_bv_format) & 0xff);
  return f == 0 ? 2 : f;
}

uint64_t read_depth(std::ostream &out) {
  return static_cast<uint64_t>(
      out.iword(util::set_depth::s_stream_index_maximum_depth));
}

bool read_no_let(std::ostream &out) {
  return out.iword(util::set_letify::s_stream_index_no_letify) != 0;
}

/* --- Symbols ------------------------------------------------------------- */

/**
 * Words the SMT-LIB reader gives a meaning of its own: reserved words,
 * commands, keywords and theory symbols. Written bare they are no user
 * symbol; written between bars some readers (ours among them) still take
 * them for the built-in word.
 */
const std::unordered_set<std::string> &special_words() {
  static const std::unordered_set<std::string> words = [] {
    std::unordered_set<std::string> res{"match"};
    for (TokenClass c :
         {TokenClass::RESERVED, TokenClass::COMMAND, TokenClass::KEYWORD,
          TokenClass::CORE, TokenClass::ARRAY, TokenClass::BV, TokenClass::FP,
          TokenClass::REALS}) {
      for (uint32_t v = static_cast<uint32_t>(c);; ++v) {
        std::string name = std::to_string(static_cast<Token>(v));
        if (name == "<unsupported token>") {
          break;
        }
        if (name.front() != '<') {
          res.insert(name);
        }
      }
    }
    return res;
  }();
  return words;
}

bool is_special(const std::string &s) {
  return special_words().count(s) > 0;
}

/** The text of a user symbol, between bars where it must be. */
std::string symbol_text(const std::string &s) {
  if (s.empty()) {
    return "||";
  }
  if (CharacterClasses::is_valid_quoted_symbol(s)) {
    return s;
  }
  if (CharacterClasses::is_valid_symbol(s) &&
      !std::isdigit(static_cast<unsigned char>(s[0])) && !is_special(s)) {
    return s;
  }
  if (s.find_first_of("|\\") == std::string::npos) {
    return "|" + s + "|";
  }
  throw printer::Exception("invalid symbol '" + s +
                           "', symbol is not SMT-LIB compliant");
}

/** The symbol a printed name stands for: quoted and bare forms are one. */
std::string symbol_key(const std::string &text) {
  if (text.size() >= 2 && text.front() == '|' && text.back() == '|') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

std::string default_name(const Node &n) {
  return (n.is_const() ? "@vexa.const_" : "@vexa.var_") +
         std::to_string(n.id());
}

std::string default_sort_name(const Type &t) {
  return "@vexa.sort" + std::to_string(t.id());
}

std::string sort_text(const Type &t) {
  const std::optional<std::string> &symbol = t.uninterpreted_symbol();
  return symbol ? symbol_text(*symbol) : default_sort_name(t);
}

/**
 * The names of one printed text. Every name in use is owned by one
 * constant, variable, sort or generated binding, so nothing can capture
 * anything else. Constants keep their name once given; a variable's name
 * lasts for the scope of its binder. In scripts, built-in words are renamed
 * too, since the script declares every name it uses.
 */
class Names {
 public:
  explicit Names(bool script) : d_script(script) {}

  /** The name of a constant or variable, given at its first use. */
  const std::string &leaf(const Node &n) {
    auto it = d_leaf.find(n.id());
    return it != d_leaf.end() ? it->second : assign(n);
  }

  /** Opens the scope of a binder's variable; `owned` is set when the
   * scope gave the name (rather than an enclosing use). */
  const std::string &open_var(const Node &var, bool &owned) {
    auto it = d_leaf.find(var.id());
    owned = it == d_leaf.end();
    return owned ? assign(var) : it->second;
  }

  void close_var(const Node &var) {
    auto it = d_leaf.find(var.id());
    if (it != d_leaf.end()) {
      d_owner.erase(symbol_key(it->second));
      d_leaf.erase(it);
    }
  }

  /** Keeps generated names off the symbol of `n`, which the text will
   * (or may) show later; without this the later symbol would be renamed. */
  void reserve(const Node &n) {
    auto symbol = n.symbol();
    if (!symbol) {
      return;
    }
    try {
      d_reserved.insert(symbol_key(symbol_text(symbol->get())));
    } catch (const printer::Exception &) {
      // Raised where the symbol is written.
    }
  }

  /** A let or definition name that no symbol in use spells. */
  std::string generated(const char *prefix, uint64_t &counter) {
    std::string name;
    do {
      name = prefix + std::to_string(counter++);
    } while (d_owner.count(name) > 0 || d_reserved.count(name) > 0 ||
             (d_script && is_special(name)));
    d_owner.emplace(name, s_generated);
    return name;
  }

  void release(const std::string &name) { d_owner.erase(name); }

  /** Gives an uninterpreted sort its name for a script. */
  void declare_sort(const Type &t) {
    uint64_t tag = (t.id() << 2) | 2;
    std::string name = sort_text(t);
    if (!available(symbol_key(name), tag)) {
      name = fresh(default_sort_name(t), tag);
    }
    d_owner.emplace(symbol_key(name), tag);
    d_sort.emplace(t.id(), std::move(name));
  }

  std::string sort(const Type &t) const {
    auto it = d_sort.find(t.id());
    return it != d_sort.end() ? it->second : sort_text(t);
  }

 private:
  static constexpr uint64_t s_generated = 3;

  bool available(const std::string &key, uint64_t tag) const {
    if (d_script && is_special(key)) {
      return false;
    }
    auto it = d_owner.find(key);
    return it == d_owner.end() || it->second == tag;
  }

  std::string fresh(const std::string &base, uint64_t tag) const {
    std::string name = base;
    for (uint64_t i = 1; !available(name, tag); ++i) {
      name = base + "_" + std::to_string(i);
    }
    return name;
  }

  const std::string &assign(const Node &n) {
    uint64_t tag = (n.id() << 2) | 1;
    auto symbol = n.symbol();
    std::string name = symbol ? symbol_text(symbol->get()) : default_name(n);
    if (!available(symbol_key(name), tag)) {
      name = fresh(default_name(n), tag);
    }
    d_owner.emplace(symbol_key(name), tag);
    return d_leaf.emplace(n.id(), std::move(name)).first->second;
  }

  bool d_script;
  /** Names of constants and of variables in scope, by term id. */
  std::unordered_map<uint64_t, std::string> d_leaf;
  /** Names of declared sorts, by sort id. */
  std::unordered_map<uint64_t, std::string> d_sort;
  /** Symbol in use -> its owner: (id << 2) | 1 for terms, | 2 for sorts. */
  std::unordered_map<std::string, uint64_t> d_owner;
  /** User symbols that generated names avoid. */
  std::unordered_set<std::string> d_reserved;
};

void write_sort(std::ostream &out, const Type &type, const Names &names) {
  // Work items: a sort to write, or (with a null sort) a text.
  std::vector<std::pair<const Type *, const char *>> work;
  work.emplace_back(&type, nullptr);
  while (!work.empty()) {
    auto [t, text] = work.back();
    work.pop_back();
    if (t == nullptr) {
      out << text;
      continue;
    }
    if (t->is_null()) {
      continue;
    }
    if (t->is_bool()) {
      out << "Bool";
    } else if (t->is_bv()) {
      out << "(_ BitVec " << std::to_string(t->bv_size()) << ")";
    } else if (t->is_fp()) {
      out << "(_ FloatingPoint " << std::to_string(t->fp_exp_size()) << " "
          << std::to_string(t->fp_sig_size()) << ")";
    } else if (t->is_rm()) {
      out << "RoundingMode";
    } else if (t->is_array()) {
      out << "(Array ";
      work.emplace_back(nullptr, ")");
      work.emplace_back(&t->array_element(), nullptr);
      work.emplace_back(nullptr, " ");
      work.emplace_back(&t->array_index(), nullptr);
    } else if (t->is_fun() && !t->fun_types().empty()) {
      const std::vector<Type> &types = t->fun_types();
      work.emplace_back(&types.back(), nullptr);
      work.emplace_back(nullptr, "-> ");
      for (size_t i = types.size() - 1; i-- > 0;) {
        work.emplace_back(nullptr, " ");
        work.emplace_back(&types[i], nullptr);
      }
    } else if (t->is_uninterpreted()) {
      out << names.sort(*t);
    }
  }
}

/* --- Terms --------------------------------------------------------------- */

/**
 * Writes terms and their let bindings. The term printer and let binding
 * are tasks on one explicit stack: a binder's body and the re-print of a
 * repeated term push a task instead of recursing, so no nesting of terms
 * reaches the call stack.
 */
class Writer {
 public:
  Writer(std::ostream &out, Names &names, uint64_t max_depth, bool no_let)
      : d_out(out),
        d_names(names),
        d_depth(max_depth),
        d_no_let(no_let),
        d_format(read_format(out)) {}

  /** Writes `root` with its let bindings; a new let numbering. */
  void letify(const Node &root) {
    d_let_counter = 0;
    push(Task::LETIFY, root);
    run();
  }

  void add_def(const Node &n, const std::string &name) {
    d_defs.emplace(n.id(), name);
  }

  void sort(const Type &t) { write_sort(d_out, t, d_names); }

 private:
  struct Task {
    enum Type { TERM, LETIFY };

    Task(Type t, const Node &n) : type(t), root(n) {}

    Type type;
    Node root;

    // Term printer: (term, depth) pairs, and per term whether it is written
    // in full (false while its children are being written).
    std::vector<std::pair<const Node *, uint64_t>> work;
    std::unordered_map<uint64_t, bool> complete;
    bool space = false;
    bool started = false;

    // Let binding: the terms to bind, their names, progress.
    std::vector<Node> cands;
    std::vector<std::string> names;
    size_t next = 0;
    bool binding_open = false;
    int stage = 0;
  };

  void push(Task::Type type, const Node &n) {
    d_tasks.push_back(std::make_unique<Task>(type, n));
  }

  void run() {
    while (!d_tasks.empty()) {
      Task &task = *d_tasks.back();
      bool done = task.type == Task::TERM ? step_term(task) : step_letify(task);
      if (done) {
        d_tasks.pop_back();
      }
    }
  }

  bool cut(uint64_t depth) const { return d_depth > 0 && depth >= d_depth; }

  /** Runs the term printer until it finishes (true) or pushes a task. */
  bool step_term(Task &task) {
    auto &work = task.work;
    if (!task.started) {
      task.started = true;
      work.emplace_back(&task.root, 0);
    }
    while (!work.empty()) {
      const Node &t = *work.back().first;
      uint64_t d = work.back().second;
      Kind k = t.kind();
      auto it = task.complete.find(t.id());
      if (it == task.complete.end()) {
        if (is_leaf_kind(k) || cut(d) || d_lets.count(t.id()) ||
            d_defs.count(t.id())) {
          task.complete.emplace(t.id(), true);
          continue;
        }
        task.complete.emplace(t.id(), false);
        if (task.space) {
          d_out << ' ';
        }
        task.space = true;
        if (node::is_binder(k) && t.num_children() == 2) {
          bool owned = false;
          const std::string &var = d_names.open_var(t[0], owned);
          d_scopes.emplace_back(&t[0], owned);
          d_out << "(" << s_info[k].smt2_name << " ((" << var << " ";
          sort(t[0].type());
          d_out << ")) ";
          push(Task::LETIFY, t[1]);
          return false;
        }
        for (size_t i = t.num_children(); i-- > 0;) {
          work.emplace_back(&t[i], d + 1);
        }
        write_head(t);
        if (k == Kind::APPLY) {
          task.space = false;
        }
        continue;
      }
      if (!it->second) {
        d_out << ')';
        it->second = true;
        if (node::is_binder(k) && t.num_children() == 2) {
          auto [var, owned] = d_scopes.back();
          d_scopes.pop_back();
          if (owned) {
            d_names.close_var(*var);
          }
        }
        work.pop_back();
        continue;
      }
      work.pop_back();
      if (t.is_null()) {
        continue;
      }
      if (task.space) {
        d_out << ' ';
      }
      task.space = true;
      if (k == Kind::VALUE) {
        write_value(t);
      } else if (k == Kind::CONSTANT || k == Kind::VARIABLE) {
        d_out << d_names.leaf(t);
      } else if (cut(d)) {
        d_out << "@t" << std::to_string(t.id());
      } else if (auto l = d_lets.find(t.id()); !d_no_let && l != d_lets.end()) {
        d_out << l->second;
      } else if (auto f = d_defs.find(t.id()); f != d_defs.end()) {
        d_out << f->second;
      } else {
        // Written once already and bound by no name in scope: again in full.
        push(Task::TERM, t);
        return false;
      }
    }
    return true;
  }

  bool step_letify(Task &task) {
    switch (task.stage) {
      case 0:
        if (d_no_let) {
          task.stage = 3;
          push(Task::TERM, task.root);
          return false;
        }
        analyze(task);
        task.stage = 1;
        [[fallthrough]];
      case 1:
        if (task.binding_open) {
          d_out << "))";
          d_lets.emplace(task.cands[task.next - 1].id(), task.names.back());
          d_out << ' ';
          task.binding_open = false;
        }
        if (task.next < task.cands.size()) {
          task.names.push_back(d_names.generated("_let", d_let_counter));
          d_out << "(let ((" << task.names.back() << ' ';
          task.binding_open = true;
          push(Task::TERM, task.cands[task.next++]);
          return false;
        }
        task.stage = 2;
        push(Task::TERM, task.root);
        return false;
      case 2:
        // The bindings end with their let: names written later (after an
        // enclosing binder, say) must not refer to them.
        for (size_t i = 0; i < task.cands.size(); ++i) {
          d_out << ')';
          d_lets.erase(task.cands[i].id());
          d_names.release(task.names[i]);
        }
        return true;
      default:
        return true;
    }
  }

  /** Finds the terms to let-bind for `task.root`, in ascending id order. */
  void analyze(Task &task) {
    std::unordered_set<uint64_t> expanded;
    // Occurrences under expanded terms, with the term.
    std::unordered_map<uint64_t, std::pair<uint32_t, const Node *>> count;
    std::vector<const Node *> binders;
    auto bound = [this](const Node &n) {
      return d_defs.count(n.id()) > 0 || d_lets.count(n.id()) > 0;
    };

    // Outside binders, up to the depth limit.
    std::vector<std::pair<const Node *, uint64_t>> stack{{&task.root, 0}};
    while (!stack.empty()) {
      auto [t, d] = stack.back();
      stack.pop_back();
      if (node::is_binder(t->kind())) {
        binders.push_back(t);
        continue;
      }
      if (bound(*t) || cut(d) || !expanded.insert(t->id()).second) {
        continue;
      }
      for (const Node &c : *t) {
        stack.emplace_back(&c, d + 1);
        auto &entry = count.try_emplace(c.id(), 0, &c).first->second;
        if (++entry.first == 2 && c.num_children() > 0 && !bound(c)) {
          task.cands.push_back(c);
        }
      }
    }

    // Inside binders: only terms also seen outside gain a binding here; the
    // body's own let binding handles the rest. A term seen once can only
    // lie inside a binder made after it, and only below terms made after
    // it (children are older than their parents), which prunes the walk.
    // Finding fewer such terms only costs text, so a budget that grows
    // with the outer passes keeps nested binders from walking their
    // insides once per level.
    uint64_t max_binder = 0;
    for (const Node *b : binders) {
      max_binder = std::max(max_binder, b->id());
    }
    size_t pending = 0;
    uint64_t min_pending = UINT64_MAX;
    for (const auto &[id, entry] : count) {
      const Node &c = *entry.second;
      if (entry.first == 1 && c.num_children() > 0 && id < max_binder &&
          !bound(c)) {
        ++pending;
        min_pending = std::min(min_pending, id);
      }
    }
    d_inner_budget += 8 * static_cast<int64_t>(expanded.size()) + 64;
    std::vector<const Node *> inner(binders.rbegin(), binders.rend());
    while (!inner.empty() && pending > 0 && d_inner_budget > 0) {
      const Node *b = inner.back();
      inner.pop_back();
      --d_inner_budget;
      if (b->id() < min_pending || bound(*b) ||
          !expanded.insert(b->id()).second) {
        continue;
      }
      for (const Node &c : *b) {
        inner.push_back(&c);
        auto it = count.find(c.id());
        if (it != count.end() && ++it->second.first == 2 &&
            c.num_children() > 0 && !bound(c)) {
          task.cands.push_back(c);
          if (c.id() < max_binder) {
            --pending;
          }
        }
      }
    }

    std::sort(task.cands.begin(), task.cands.end());
  }

  void write_value(const Node &n) {
    const Type &t = n.type();
    if (t.is_bool()) {
      d_out << (n.value<bool>() ? "true" : "false");
    } else if (t.is_bv()) {
      const BitVector &bv = n.value<BitVector>();
      uint64_t w = bv.size();
      if (d_format == 10) {
        d_out << "(_ bv" << bv.str(10) << " " << std::to_string(w) << ")";
      } else if (d_format == 16 && w % 4 == 0) {
        std::string digits = bv.str(16);
        d_out << "#x";
        if (digits.size() < w / 4) {
          d_out << std::string(w / 4 - digits.size(), '0');
        }
        d_out << digits;
      } else {
        d_out << "#b" << bv.str(2);
      }
    } else if (t.is_fp()) {
      d_out << n.value<FloatingPoint>().str(
          d_format == 2 || d_format == 16 ? 2 : 10);
    } else if (t.is_rm()) {
      d_out << n.value<RoundingMode>();
    } else if (t.is_uninterpreted()) {
      d_out << "(as " << n.value<std::string>() << " " << d_names.sort(t)
            << ")";
    }
  }

  void write_head(const Node &n) {
    Kind k = n.kind();
    const node::KindInfo &info = s_info[k];
    if (info.num_indices > 0) {
      d_out << "((_ " << info.smt2_name;
      for (size_t i = 0, m = n.num_indices(); i < m; ++i) {
        d_out << " " << std::to_string(n.index(i));
      }
      d_out << ")";
    } else if (k == Kind::CONST_ARRAY) {
      d_out << "((as const ";
      sort(n.type());
      d_out << ")";
    } else if (k == Kind::APPLY) {
      d_out << "(";
    } else if (k != Kind::NULL_NODE) {
      d_out << "(" << info.smt2_name;
    }
  }

  std::ostream &d_out;
  Names &d_names;
  uint64_t d_depth;
  bool d_no_let;
  uint8_t d_format;
  std::unordered_map<uint64_t, std::string> d_defs;
  std::unordered_map<uint64_t, std::string> d_lets;
  uint64_t d_let_counter = 0;
  /** Work left for the passes inside binders (see analyze). */
  int64_t d_inner_budget = 0;
  std::vector<std::unique_ptr<Task>> d_tasks;
  /** Open binders: the bound variable and whether its scope named it. */
  std::vector<std::pair<const Node *, bool>> d_scopes;
};

/** Calls `f` on every sort in `type`, components included, once. */
template <class F>
void for_each_sort(const Type &type, std::unordered_set<uint64_t> &seen, F f) {
  std::vector<const Type *> stack{&type};
  while (!stack.empty()) {
    const Type *t = stack.back();
    stack.pop_back();
    if (t->is_null() || !seen.insert(t->id()).second) {
      continue;
    }
    f(*t);
    if (t->is_array()) {
      stack.push_back(&t->array_index());
      stack.push_back(&t->array_element());
    } else if (t->is_fun()) {
      for (const Type &c : t->fun_types()) {
        stack.push_back(&c);
      }
    }
  }
}

}  // namespace

void Smt2Printer::print(std::ostream &out, const Type &type) {
  Names names(false);
  write_sort(out, type, names);
}

void Smt2Printer::print(std::ostream &out, const Node &node) {
  uint64_t depth = read_depth(out);
  Names names(false);
  if (depth == 0) {
    // The whole term is written, so this walk costs no more than the text.
    std::unordered_set<uint64_t> visited;
    std::vector<const Node *> stack{&node};
    while (!stack.empty()) {
      const Node &t = *stack.back();
      stack.pop_back();
      if (!t.is_null() && visited.insert(t.id()).second) {
        names.reserve(t);
        for (const Node &c : t) {
          stack.push_back(&c);
        }
      }
    }
  }
  Writer writer(out, names, depth, read_no_let(out));
  if (depth > 0 && node.num_children() > 0) {
    out << "(!@t" << std::to_string(node.id()) << " ";
    writer.letify(node);
    out << ")";
  } else {
    writer.letify(node);
  }
}

void Smt2Printer::print_symbol(std::ostream &out, const Node &node) {
  if (node.is_null() || !(node.is_const() || node.is_variable())) {
    return;
  }
  auto symbol = node.symbol();
  out << (symbol ? symbol_text(symbol->get()) : default_name(node));
}

void Smt2Printer::print_formula(std::ostream &out,
                                const backtrack::AssertionView &view,
                                const std::vector<uint64_t> &push_counts) {
  bool no_let = read_no_let(out);
  std::vector<Node> assertions;
  std::vector<uint64_t> levels;
  for (uint64_t i = view.begin(), n = view.end(); i < n; ++i) {
    assertions.push_back(view[i]);
    levels.push_back(view.level(i));
  }

  // Operator terms with two or more children shared outside binders become
  // definitions. Function-sorted terms have no sort that define-const takes.
  std::vector<Node> defs;
  std::unordered_set<uint64_t> visited;
  std::vector<const Node *> stack;
  {
    std::unordered_map<uint64_t, uint32_t> count;
    for (const Node &a : assertions) {
      stack.push_back(&a);
    }
    while (!stack.empty()) {
      const Node &t = *stack.back();
      stack.pop_back();
      if (t.is_null() || !visited.insert(t.id()).second ||
          node::is_binder(t.kind())) {
        continue;
      }
      for (const Node &c : t) {
        if (++count[c.id()] == 2 && c.num_children() >= 2 &&
            !c.type().is_fun()) {
          defs.push_back(c);
        }
        stack.push_back(&c);
      }
    }
  }

  // Logic, constants and uninterpreted sorts, binders included.
  bool arrays = false, bvs = false, fps = false, funs = false, quants = false;
  std::vector<Node> consts, vars;
  std::map<uint64_t, Type> usorts;
  std::unordered_set<uint64_t> seen_sorts;
  visited.clear();
  for (const Node &a : assertions) {
    stack.push_back(&a);
  }
  while (!stack.empty()) {
    const Node &t = *stack.back();
    stack.pop_back();
    if (t.is_null() || !visited.insert(t.id()).second) {
      continue;
    }
    const Type &s = t.type();
    arrays |= s.is_array();
    bvs |= s.is_bv();
    fps |= s.is_fp() || s.is_rm();
    funs |= s.is_fun();
    quants |= t.kind() == Kind::EXISTS || t.kind() == Kind::FORALL;
    if (t.is_const()) {
      consts.push_back(t);
    } else if (t.is_variable()) {
      vars.push_back(t);
    }
    for_each_sort(s, seen_sorts, [&usorts](const Type &u) {
      if (u.is_uninterpreted()) {
        usorts.emplace(u.id(), u);
      }
    });
    for (const Node &c : t) {
      stack.push_back(&c);
    }
  }
  std::string logic = quants ? "" : "QF_";
  if (arrays)
    logic += "A";
  if (funs)
    logic += "UF";
  if (bvs)
    logic += "BV";
  if (fps)
    logic += "FP";
  if (logic == "QF_" || logic.empty()) {
    logic = "ALL";
  }
  out << "(set-logic " << logic << ")" << std::endl;

  Names names(true);
  for (const Node &v : vars) {
    names.reserve(v);
  }
  Writer writer(out, names, 0, no_let);
  for (const auto &[id, sort] : usorts) {
    names.declare_sort(sort);
    out << "(declare-sort " << names.sort(sort) << " 0)" << std::endl;
  }
  std::sort(consts.begin(), consts.end());
  for (const Node &c : consts) {
    const Type &t = c.type();
    const std::string &name = names.leaf(c);
    if (t.is_fun() && t.fun_types().size() >= 2) {
      const std::vector<Type> &types = t.fun_types();
      out << "(declare-fun " << name << " (";
      for (size_t i = 0; i + 1 < types.size(); ++i) {
        if (i > 0) {
          out << " ";
        }
        writer.sort(types[i]);
      }
      out << ") ";
      writer.sort(types.back());
      out << ")" << std::endl;
    } else {
      out << "(declare-const " << name << " ";
      writer.sort(t);
      out << ")" << std::endl;
    }
  }

  std::sort(defs.begin(), defs.end());
  uint64_t def_counter = 0;
  for (const Node &d : defs) {
    std::string name = names.generated("@def", def_counter);
    out << "(define-const " << name << " ";
    writer.sort(d.type());
    out << " ";
    writer.letify(d);
    out << ")" << std::endl;
    writer.add_def(d, name);
  }

  uint64_t level = 0;
  for (size_t i = 0; i < assertions.size(); ++i) {
    const Node &a = assertions[i];
    if (a.is_value() && a.type().is_bool() && a.value<bool>()) {
      continue;
    }
    // One push per scope, with the count it was opened with, so that the
    // script's levels are the caller's.
    for (; level < levels[i]; ++level) {
      uint64_t count = level < push_counts.size() ? push_counts[level] : 1;
      out << "(push " << std::to_string(count) << ")" << std::endl;
    }
    out << "(assert ";
    writer.letify(a);
    out << ")" << std::endl;
  }
  out << "(check-sat)" << std::endl;
  out << "(exit)" << std::endl;
}

void Smt2Printer::print_formula(std::ostream &out,
                                const std::vector<Node> &assertions) {
  backtrack::AssertionStack stack;
  for (const Node &a : assertions) {
    stack.push_back(a);
  }
  backtrack::AssertionView view(stack);
  print_formula(out, view);
}

}  // namespace vexa
