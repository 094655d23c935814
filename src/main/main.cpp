// The command-line program: orvane [options] [file]

#include <orvane/option_info.h>
#include <orvane/options.h>
#include <orvane/parser.h>
#include <orvane/term_manager.h>

#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

/** SMT-LIB's error response; a double quote in a string is doubled. */
void print_error(const std::string &msg) {
  std::string text;
  for (char c : msg) {
    text += c;
    if (c == '"') {
      text += '"';
    }
  }
  std::cout << "(error \"" << text << "\")" << std::endl;
}

bool has_suffix(const std::string &s, const std::string &suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void print_help(const orvane::Options &options) {
  std::ostringstream out;
  out << "usage: orvane [options] [file]\n\n"
      << "Reads an SMT-LIB v2 (.smt2) or BTOR2 (.btor2, .btor) problem from "
         "the file,\nor SMT-LIB v2 from standard input without a file, and "
         "prints the answers.\n\n"
      << "  -h, --help\n      print this message and exit\n"
      << "  --lang <smt2|btor2>\n"
      << "      the input language (default: from the file extension, else "
         "smt2)\n";
  for (int i = 0; i < static_cast<int>(orvane::Option::NUM_OPTIONS); ++i) {
    orvane::OptionInfo info(options, static_cast<orvane::Option>(i));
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
        out << " <n>\n      " << info.description << " [default: " << v.dflt
            << ", range " << v.min << " to " << v.max << "]\n";
        break;
      }
      case orvane::OptionInfo::Kind::MODE: {
        auto v = info.value<orvane::OptionInfo::Mode>();
        out << " <mode>\n      " << info.description << " [default: " << v.dflt
            << ", modes:";
        for (const std::string &m : v.modes) {
          out << " " << m;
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
        if (find_option(options, arg, opt) && !options.is_bool(opt) &&
            arg.find('=') == std::string::npos && i + 1 < args.size()) {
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
    print_error(e.what());
    return 1;
  }

  if (lang.empty()) {
    lang = has_suffix(file, ".btor2") || has_suffix(file, ".btor") ? "btor2"
                                                                   : "smt2";
  }
  try {
    orvane::TermManager tm;
    orvane::parser::Parser parser(tm, options, lang, &std::cout);
    parser.parse(file.empty() ? "<stdin>" : file);
  } catch (const std::exception &e) {
    print_error(e.what());
    return 1;
  }
  return 0;
}
