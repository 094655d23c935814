/*
 * Opens an input and hands it to the language parser, and governs the life of the solver that the
 * language parser runs against. parse_input() turns text, standard input or a file into a stream,
 * calls prepare_input() and then the stream form of parse(). init_orvane() builds the solver on
 * first need from the current options and drop_orvane() lets it go; in between, the solver reaches
 * the caller's terminator only through the relay that lives beside it.
 */
#include "parser/parser.h"

#include <sys/stat.h>

#include <iostream>
#include <optional>
#include <sstream>

#include "orvane/option.h"

namespace vexa::parser {

namespace {

/**
 * A solver together with the diagnostic file it was configured with and
 * the relay it polls, so that both live as long as the solver, whoever
 * holds it last. The solver is destroyed first.
 */
struct SolverHolder {
  SolverHolder(const std::shared_ptr<std::ofstream> &diag) : d_diag(diag) {}
  std::shared_ptr<std::ofstream> d_diag;
  RelayTerminator d_relay;
  // Declared last because members are destroyed in reverse order: the relay it polls and any file
  // it writes to are still there.
  std::optional<orvane::Orvane> d_solver;
};

}  // namespace

Parser::Parser(orvane::TermManager &tm,
               orvane::SatSolverFactory *sat_factory,
               orvane::Options &options,
               std::ostream *out)
    : d_user_options(options),
      d_options(options),
      d_tm(tm),
      d_sat_factory(sat_factory),
      d_log_level(d_options.get(orvane::Option::LOG_LEVEL)),
      d_verbosity(d_options.get(orvane::Option::VERBOSITY)),
      d_logger(d_log_level, d_verbosity, std::cerr),
      d_out(out),
      d_err(&std::cerr) {}

Parser::~Parser() {
  // Other holders may keep the solver; the caller's terminator may end
  // with the parser.
  if (d_relay != nullptr) {
    d_relay->set_target(nullptr);
  }
}

void Parser::configure_terminator(orvane::Terminator *terminator) {
  if (d_orvane) {
    d_orvane->configure_terminator(terminator != nullptr ? d_relay : nullptr);
    d_relay->set_target(terminator);
  }
  d_terminator = terminator;
}

bool Parser::parse_input(const std::string &input,
                         bool parse_only,
                         bool parse_file) {
  if (!parse_file) {
    std::istringstream in(input);
    prepare_input(InputKind::STRING);
    return parse("<string>", in, parse_only);
  }
  if (input == "<stdin>") {
    prepare_input(InputKind::STDIN);
    return parse("<stdin>", std::cin, parse_only);
  }
  // A directory opens as a stream that reads nothing.
  struct stat st;
  bool is_dir = ::stat(input.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  std::ifstream in;
  if (!is_dir) {
    in.open(input);
  }
  if (is_dir || !in.is_open()) {
    d_error = "failed to open '" + input + "'";
    return false;
  }
  prepare_input(InputKind::FILE);
  return parse(input, in, parse_only);
}

std::string Parser::without_signature(const std::string &msg) {
  const std::string frame = "invalid call to '";
  size_t end = msg.find("', ");
  if (msg.compare(0, frame.size(), frame) != 0 || end == std::string::npos) {
    return msg;
  }
  // The text "invalid call to 'f(int)', bad sort" comes out as "bad sort"; a frame with nothing
  // after it gives an empty text.
  size_t begin = msg.find_first_not_of(' ', end + 3);
  return begin == std::string::npos ? std::string() : msg.substr(begin);
}

std::string Parser::error_response(const std::string &msg) {
  std::string res = "(error \"";
  for (char c : msg) {
    res += c;
    if (c == '"') {
      res += '"';
    }
  }
  return res + "\")";
}

std::string Parser::check_value_memory(uint64_t width) const {
  uint64_t mb = options_in_force().get(orvane::Option::MEMORY_LIMIT);
  // In bytes, rounded up; limits beyond 2^44 MB count as none.
  uint64_t bytes = width / 8 + (width % 8 != 0);
  // A limit of 1 MB admits 8388608 bits and refuses 8388609, which need 1048577 bytes. The test
  // against 2^44 comes first so that the shift cannot overflow.
  if (mb == 0 || mb >= (uint64_t{1} << 44) || bytes <= (mb << 20)) {
    return {};
  }
  return "bit-vector value of size " + std::to_string(width) +
         " exceeds memory limit of " + std::to_string(mb) + " MB";
}

void Parser::init_orvane() {
  if (d_orvane) {
    return;
  }
  auto holder = std::make_shared<SolverHolder>(d_errfile);
  if (d_sat_factory != nullptr) {
    holder->d_solver.emplace(d_tm, *d_sat_factory, d_options);
  } else {
    holder->d_solver.emplace(d_tm, d_options);
  }
  // Shares ownership of the whole holder while pointing at the solver inside it.
  std::shared_ptr<orvane::Orvane> solver(holder, &*holder->d_solver);
  d_solver_options = d_options;
  if (d_terminator != nullptr) {
    solver->configure_terminator(&holder->d_relay);
    holder->d_relay.set_target(d_terminator);
  }
  d_relay = &holder->d_relay;
  // Set last, so that a constructor that throws leaves the parser without a solver.
  d_orvane = std::move(solver);
}

void Parser::drop_orvane() {
  if (d_relay != nullptr) {
    // Detached and forgotten before the release below, which may free the relay with the solver.
    d_relay->set_target(nullptr);
    d_relay = nullptr;
  }
  d_orvane.reset();
}

}  // namespace vexa::parser
