/*
 * Turns the C callback's integer answer into a bool; without a callback the answer is false.
 */
#include "api/c/c_terminator.h"

CTerminator::~CTerminator() = default;

bool CTerminator::terminate() {
  return d_fun != nullptr && d_fun(d_state) != 0;
}
