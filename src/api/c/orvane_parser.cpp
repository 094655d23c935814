#include "api/c/orvane_parser.h"

OrvaneParser::~OrvaneParser() {
  // The solver record may hold a solver that the parser dropped on reset;
  // it ends first, then the parser with its current solver.
  if (d_orvane) {
    d_orvane->d_shared.reset();
    d_orvane->d_orvane = nullptr;
  }
  d_parser.reset();
  d_orvane.reset();
  d_terminator.reset();
  if (d_outfile.is_open()) {
    d_outfile.close();
  }
}
