#ifndef VEXA_OPTION_OPTIONS_H_INCLUDED
#define VEXA_OPTION_OPTIONS_H_INCLUDED

#include <cstdint>
#include <iostream>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "option/exception.h"
#include "option/option.h"
#include "option/option_base.h"
#include "option/option_bool.h"
#include "option/option_mode.h"
#include "option/option_mode_t.h"
#include "option/option_numeric.h"
#include "option/option_str.h"

namespace vexa::option {

/**
 * The option registry of one solver. Components read values either by id,
 * e.g. `get<bool>(Option::PRODUCE_MODELS)`, or through the typed members,
 * e.g. `produce_models()`, which yield mode options as their enumeration.
 *
 * Per-id operations throw Exception for id 53, for ids above 61 and for a
 * typed access that does not match the option's kind; the kind predicates
 * answer false instead.
 */
class Options {
  friend class OptionBase;

 public:
  /** All options at their defaults, no set-by-user flag, output to stderr. */
  Options();
  /** A deep copy; both registries share the diagnostic output stream. */
  Options(const Options &other);
  Options &operator=(const Options &) = delete;

  /** True for every registered long and short name (case-sensitive). */
  bool is_valid(const std::string &name) const;
  /** The id of a long or short name; std::out_of_range if not registered. */
  Option option(const std::string &name) const;
  Option option(const char *name) const;

  void set_diagnostic_output_stream(std::ostream &out) { out_ = &out; }
  std::ostream &diagnostic_output_stream() const { return *out_; }

  /** The option object of an id, null for id 53 and ids above 61. */
  OptionBase *data(Option opt);
  const OptionBase *data(Option opt) const;

  bool is_bool(Option opt) const;
  bool is_numeric(Option opt) const;
  bool is_numeric_inc(Option opt) const;
  bool is_mode(Option opt) const;
  bool is_str(Option opt) const;

  /** False for options that are not mode options. */
  bool is_valid_mode(Option opt, const std::string &value) const;
  /** Empty for options that are not mode options. */
  std::vector<std::string> modes(Option opt) const;

  const char *description(Option opt) const;
  const char *lng(Option opt) const;
  /** Null when the option has no short name. */
  const char *shrt(Option opt) const;

  /**
   * Sets an option by id, T being bool (Boolean), an unsigned integer type
   * (numeric) or a text (mode or string option). Numeric values are stored
   * without a bounds check. A mode option refuses an unknown mode name with
   * std::out_of_range, and "sat-solver" refuses the back ends that are not
   * compiled in with Exception; a refused value changes nothing.
   */
  template <typename T>
  void set(Option opt, const T &value, bool user) {
    if constexpr (std::is_same_v<T, bool>) {
      set_bool(opt, value, user);
    } else if constexpr (std::is_integral_v<T>) {
      static_assert(std::is_unsigned_v<T>,
                    "numeric options take unsigned values");
      set_numeric(opt, value, user);
    } else {
      static_assert(std::is_convertible_v<const T &, std::string>,
                    "options take bool, unsigned or text values");
      set_str(opt, std::string(value), user);
    }
  }

  /**
   * Sets an option by long or short name from text. Boolean values are read
   * after removing all whitespace, ignoring case: "true", "1", "on", "yes"
   * or "false", "0", "off", "no". Numeric values must be unsigned decimal
   * digits only and lie within the option's bounds. Mode and string values
   * go through set with a text. Refused values throw Exception (std::
   * out_of_range for an unknown name or mode) and change nothing.
   */
  void set(const std::string &name, const std::string &value, bool user);

  /**
   * The current value by id: T is bool, uint64_t or std::string (the mode
   * name of a mode option), or the enumeration of a mode option.
   */
  template <typename T>
  const T &get(Option opt) const {
    if constexpr (std::is_same_v<T, bool>) {
      return bool_option(opt).get();
    } else if constexpr (std::is_same_v<T, uint64_t>) {
      return numeric_option(opt).get();
    } else if constexpr (std::is_same_v<T, std::string>) {
      return get_str(opt);
    } else {
      static_assert(std::is_enum_v<T>, "unsupported option value type");
      return mode_option<T>(opt).get();
    }
  }

  /** The default by id: T is bool, uint64_t or std::string. */
  template <typename T>
  const T &dflt(Option opt) const {
    if constexpr (std::is_same_v<T, bool>) {
      return bool_option(opt).dflt();
    } else if constexpr (std::is_same_v<T, uint64_t>) {
      return numeric_option(opt).dflt();
    } else {
      static_assert(std::is_same_v<T, std::string>,
                    "unsupported option value type");
      return dflt_str(opt);
    }
  }

  template <typename T = uint64_t>
  const T &min(Option opt) const {
    static_assert(std::is_same_v<T, uint64_t>, "bounds are uint64_t");
    return numeric_option(opt).min();
  }

  template <typename T = uint64_t>
  const T &max(Option opt) const {
    static_assert(std::is_same_v<T, uint64_t>, "bounds are uint64_t");
    return numeric_option(opt).max();
  }

  /** Applies the dependent defaults; only environments call it, on their
   * own copy. A second call changes nothing. */
  void finalize();

 private:
  void register_name(const char *name, Option opt);

  const OptionBase &checked_data(Option opt) const;
  const OptionBool &bool_option(Option opt) const;
  const OptionNumeric &numeric_option(Option opt) const;
  template <typename E>
  const OptionModeT<E> &mode_option(Option opt) const {
    auto res = dynamic_cast<const OptionModeT<E> *>(&checked_data(opt));
    if (res == nullptr) {
      throw Exception(std::string("option --") + lng(opt) +
                      " is not a mode option of the requested type");
    }
    return *res;
  }

  void set_bool(Option opt, bool value, bool user);
  void set_numeric(Option opt, uint64_t value, bool user);
  void set_str(Option opt, const std::string &value, bool user);
  const std::string &get_str(Option opt) const;
  const std::string &dflt_str(Option opt) const;

  std::ostream *out_ = &std::cerr;
  std::unordered_map<std::string, Option> name2opt_;

 public:
  // Typed members, in id order; declared after the name index, which their
  // construction fills.
  OptionNumeric log_level;
  OptionBool produce_models;
  OptionBool produce_unsat_assumptions;
  OptionBool produce_unsat_cores;
  OptionBool produce_interpolants;
  OptionNumeric seed;
  OptionNumeric verbosity;
  OptionNumeric time_limit_per;
  OptionNumeric memory_limit;
  OptionNumeric nthreads;
  OptionModeT<BvSolver> bv_solver;
  OptionNumeric rewrite_level;
  OptionModeT<SatSolver> sat_solver;
  OptionStr write_aiger;
  OptionStr write_cnf;
  OptionNumeric prop_nprops;
  OptionNumeric prop_nupdates;
  OptionModeT<PropPathSelection> prop_path_sel;
  OptionNumeric prop_prob_pick_inv_value;
  OptionNumeric prop_prob_pick_rand_input;
  OptionBool prop_const_bits;
  OptionBool prop_ineq_bounds;
  OptionBool prop_opt_lt_concat_sext;
  OptionBool prop_sext;
  OptionBool abstraction;
  OptionNumeric abstraction_bv_size;
  OptionBool abstraction_eager_refine;
  OptionNumeric abstraction_value_limit;
  OptionBool abstraction_value_only;
  OptionBool abstraction_assert;
  OptionNumeric abstraction_assert_refs;
  OptionBool abstraction_initial_lemmas;
  OptionBool abstraction_inc_bitblast;
  OptionBool abstraction_bvadd;
  OptionBool abstraction_bvmul;
  OptionBool abstraction_bvudiv;
  OptionBool abstraction_bvurem;
  OptionBool abstraction_ite;
  OptionModeT<InterpolantsAlgo> interpolants_algo;
  OptionBool interpolants_lift;
  OptionBool interpolants_subst;
  OptionBool interpolants_simp;
  OptionBool interpolants_stats;
  OptionBool interpolants_print_stats;
  OptionBool preprocess;
  OptionBool pp_contr_ands;
  OptionBool pp_elim_extracts;
  OptionBool pp_elim_bvudiv;
  OptionBool pp_embedded;
  OptionBool pp_flatten_and;
  OptionBool pp_normalize;
  OptionBool pp_skeleton_preproc;
  OptionBool pp_variable_subst;
  OptionBool pp_variable_subst_norm_bv_ineq;
  OptionBool pp_variable_subst_norm_eq;
  OptionBool pp_variable_subst_norm_diseq;
  OptionNumeric dbg_rw_node_thresh;
  OptionNumeric dbg_pp_node_thresh;
  OptionBool check_model;
  OptionBool check_unsat_core;
  OptionBool check_interpolant;
};

}  // namespace vexa::option

#endif
