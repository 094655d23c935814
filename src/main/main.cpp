// The command-line program: orvane [options] [file]

#include <orvane/exception.h>
#include <orvane/option_info.h>
#include <orvane/options.h>
#include <orvane/parser.h>
#include <orvane/term_manager.h>
#include <orvane/terminator.h>
#include <orvane/version.h>

#include <signal.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "parser/parser.h"

namespace {

/** SMT-LIB's error response on standard output. */
void print_error(const std::string &msg) {
  std::cout << vexa::parser::Parser::error_response(msg) << std::endl;
}

bool has_suffix(const std::string &s, const std::string &suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/** The signal that asked the program to stop, 0 while none did. */
volatile std::sig_atomic_t s_signal = 0;

extern "C" void on_signal(int sig) {
  s_signal = sig;
}

/** Stops a running check, and the parse after it, once a signal came. */
class SignalTerminator : public orvane::Terminator {
 public:
  bool terminate() override { return s_signal != 0; }
};

void install_signal_handlers() {
  struct sigaction sa = {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  // A second signal ends the program at once, should a check not stop.
  sa.sa_flags = SA_RESTART | SA_RESETHAND;
  // Also when started in the background, where SIGINT comes ignored.
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

/** The detail of an argument check's message, without its C++ frame. */
std::string without_frame(const std::string &msg) {
  const std::string frame = "invalid call to '";
  size_t end = msg.find("', ");
  if (msg.compare(0, frame.size(), frame) == 0 && end != std::string::npos) {
    return msg.substr(end + 3);
  }
  return msg;
}

/** The options that count one up per bare use, as in "-v -v". */
bool counts_up(orvane::Option opt) {
  return opt == orvane::Option::VERBOSITY || opt == orvane::Option::LOG_LEVEL;
}

/** A whole decimal number, with an optional sign and nothing after it. */
bool is_number(const std::string &s) {
  size_t start = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  return s.size() > start &&
         s.find_first_not_of("0123456789", start) == std::string::npos;
}

/** Options that are accepted but change nothing: what they configure is not
 * built yet (the effect column of the option table). */
bool has_effect(orvane::Option opt) {
  constexpr bool EFFECT = true;
  constexpr bool NO_EFFECT = false;
  static const bool effect[] = {
#define ORVANE_MAIN_EFFECT(enumerator, id, member, kind, dflt, min, max, \
                           flags, effect, ...)                           \
  effect,
      ORVANE_OPTION_TABLE(ORVANE_MAIN_EFFECT)
#undef ORVANE_MAIN_EFFECT
  };
  return effect[static_cast<int>(opt)];
}

/** Modes that the solver refuses, as SAT solvers not built: setting one
 * throws. */
bool is_refused_mode(orvane::Option opt, const std::string &mode) {
  orvane::Options probe;
  try {
    probe.set(opt, mode);
  } catch (const orvane::option::Exception &) {
    return true;
  }
  return false;
}

void print_help(const orvane::Options &options) {
  std::ostringstream out;
  out << "usage: orvane [options] [file]\n\n"
      << "Reads an SMT-LIB v2 problem from the file, or from standard input "
         "without a\nfile or with the file '-', and prints the answers. "
         "Files ending in .btor2 or\n.btor are read as BTOR2: each bad "
         "property is checked on its own, and with\n-m the input values "
         "follow each satisfiable answer. "
         "Bit-vector, Boolean,\nfloating-point, array and function "
         "problems are solved, quantified ones by\nskolemization and "
         "model-based instantiation (which may answer unknown).\nSIGINT "
         "and SIGTERM stop a running check, which answers unknown, and end "
         "the\nprogram with 130 or 143.\n\n"
      << "  -h, --help\n      print this message and exit\n"
      << "  --version\n      print the version and exit\n"
      << "  --lang <smt2|btor2>\n"
      << "      the input language (default: by the file's extension, else "
         "smt2)\n";
  std::vector<std::string> without_effect;
  for (int i = 0; i < static_cast<int>(orvane::Option::NUM_OPTIONS); ++i) {
    orvane::OptionInfo info(options, static_cast<orvane::Option>(i));
    if (!has_effect(info.opt)) {
      without_effect.push_back(info.lng);
      continue;
    }
    out << "  ";
    if (info.shrt != nullptr) {
      out << "-" << info.shrt << ", ";
    }
    out << "--" << info.lng;
    switch (info.kind) {
      case orvane::OptionInfo::Kind::BOOL: {
        auto v = info.value<orvane::OptionInfo::Bool>();
        out << ", --no-" << info.lng << "\n      " << info.description
            << " [default: " << (v.dflt ? "true" : "false") << "]\n";
        break;
      }
      case orvane::OptionInfo::Kind::NUMERIC: {
        auto v = info.value<orvane::OptionInfo::Numeric>();
        out << (counts_up(info.opt) ? " [<n>]" : " <n>") << "\n      "
            << info.description << " [default: " << v.dflt << ", range "
            << v.min << " to " << v.max << "]\n";
        break;
      }
      case orvane::OptionInfo::Kind::MODE: {
        auto v = info.value<orvane::OptionInfo::Mode>();
        out << " <mode>\n      " << info.description << " [default: " << v.dflt
            << ", modes:";
        std::string not_built;
        for (const std::string &m : v.modes) {
          if (is_refused_mode(info.opt, m)) {
            not_built += (not_built.empty() ? "" : ", ") + m;
          } else {
            out << " " << m;
          }
        }
        if (!not_built.empty()) {
          out << "; not supported yet: " << not_built;
        }
        out << "]\n";
        break;
      }
      case orvane::OptionInfo::Kind::STRING: {
        auto v = info.value<orvane::OptionInfo::String>();
        out << " <text>\n      " << info.description;
        if (!v.dflt.empty()) {
          out << " [default: " << v.dflt << "]";
        }
        out << "\n";
        break;
      }
    }
  }
  out << "\nAccepted, but without effect (not supported yet):\n";
  std::string line = " ";
  for (const std::string &name : without_effect) {
    if (line.size() + name.size() + 3 > 78) {
      out << line << "\n";
      line = " ";
    }
    line += " --" + name;
  }
  out << line << "\n";
  std::cout << out.str();
}

/** The option of a command-line argument such as "--no-foo=1", if any. */
bool find_option(const orvane::Options &options,
                 const std::string &arg,
                 orvane::Option &res) {
  std::string name = arg.substr(arg.compare(0, 2, "--") == 0 ? 2 : 1);
  name = name.substr(0, name.find('='));
  if (!options.is_valid(name) && name.compare(0, 3, "no-") == 0) {
    name = name.substr(3);
  }
  if (!options.is_valid(name)) {
    return false;
  }
  res = options.option(name.c_str());
  return true;
}

}  // namespace

int main(int argc, char *argv[]) {
  std::vector<std::string> args(argv + 1, argv + argc);
  orvane::Options options;
  std::string file;
  std::string lang;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string &arg = args[i];
      if (arg == "-h" || arg == "--help") {
        print_help(options);
        return 0;
      }
      if (arg == "--version") {
        std::cout << orvane::version() << std::endl;
        return 0;
      }
      if (arg == "--lang" || arg.compare(0, 7, "--lang=") == 0) {
        if (arg == "--lang") {
          if (i + 1 == args.size()) {
            print_error("missing value for option '--lang'");
            return 1;
          }
          lang = args[++i];
        } else {
          lang = arg.substr(7);
        }
        if (lang != "smt2" && lang != "btor2") {
          print_error("invalid input language '" + lang +
                      "', expected 'smt2' or 'btor2'");
          return 1;
        }
        continue;
      }
      if (arg.size() > 1 && arg[0] == '-') {
        // A Boolean option never takes the next argument: that may be the
        // file.
        std::vector<std::string> opt_args = {arg};
        orvane::Option opt;
        if (!find_option(options, arg, opt)) {
          print_error("invalid option '" + arg + "'");
          return 1;
        }
        size_t eq = arg.find('=');
        if (options.is_numeric(opt)) {
          std::string value;
          bool has_value = eq != std::string::npos;
          if (has_value) {
            value = arg.substr(eq + 1);
          } else if (counts_up(opt)) {
            // Bare, it counts one up; a number after it is its level. Any
            // other argument after it is the next option or the file.
            has_value =
                i + 1 < args.size() && !args[i + 1].empty() &&
                std::isdigit(static_cast<unsigned char>(args[i + 1][0]));
            if (has_value) {
              value = args[++i];
            }
          } else {
            if (i + 1 == args.size()) {
              print_error("missing value for option '" + arg + "'");
              return 1;
            }
            value = args[++i];
            has_value = true;
          }
          const std::string opt_part = arg.substr(0, eq);
          if (has_value && !is_number(value)) {
            print_error("invalid value '" + value + "' for numeric option '" +
                        opt_part + "'");
            return 1;
          }
          // One argument, so that a negative value is refused as such
          // rather than taken for the next option.
          opt_args = {has_value ? opt_part + "=" + value : opt_part};
        } else if (!options.is_bool(opt) && eq == std::string::npos) {
          if (i + 1 == args.size()) {
            print_error("missing value for option '" + arg + "'");
            return 1;
          }
          opt_args.push_back(args[++i]);
        }
        options.set(opt_args);
        continue;
      }
      if (!file.empty()) {
        print_error("more than one input file: '" + file + "' and '" + arg +
                    "'");
        return 1;
      }
      file = arg;
    }
  } catch (const std::exception &e) {
    print_error(without_frame(e.what()));
    return 1;
  }

  if (lang.empty()) {
    lang = has_suffix(file, ".btor2") || has_suffix(file, ".btor") ? "btor2"
                                                                   : "smt2";
  }
  SignalTerminator terminator;
  install_signal_handlers();
  int res = 0;
  try {
    orvane::TermManager tm;
    std::unique_ptr<orvane::parser::Parser> parser;
    try {
      parser = std::make_unique<orvane::parser::Parser>(tm, options, lang,
                                                        &std::cout);
    } catch (const orvane::parser::Exception &) {
      throw;
    } catch (const orvane::Exception &e) {
      // A language that cannot be read: no C++ frame for the user.
      print_error(without_frame(e.msg()));
      return 1;
    }
    parser->configure_terminator(&terminator);
    // BTOR2 has no command that asks for a model: asking for models prints
    // the input values after each satisfiable answer.
    if (lang == "btor2" && options.get(orvane::Option::PRODUCE_MODELS)) {
      parser->configure_auto_print_model(true);
    }
    parser->parse(file.empty() || file == "-" ? "<stdin>" : file);
    if (s_signal != 0) {
      // The answers are written: freeing gigabytes of terms would only
      // keep a stopped program alive for seconds.
      std::cout.flush();
      std::clog.flush();
      std::fflush(nullptr);
      std::_Exit(128 + s_signal);
    }
    // A query answered with an error does not end the run, but the run did
    // not go clean either: the status tells a batch caller so.
    const auto stats = parser->statistics();
    const auto it = stats.find("parser::smt2::num_error_answers");
    if (it != stats.end() && it->second != "0") {
      res = 1;
    }
  } catch (const std::exception &e) {
    print_error(e.what());
    res = 1;
  }
  std::cout.flush();
  if (s_signal != 0) {
    return 128 + s_signal;
  }
  return res;
}
