/*
 * Renders a literal as text: its signed id, then its kind or the ids of its children.
 */
#include "bitblast/aig_node.h"

#include <sstream>

namespace vexa::bitblast {

std::string AigNode::str() const {
  std::stringstream ss;
  ss << get_id() << ": ";
  if (is_null()) {
    ss << "(nil)";
  } else if (is_true()) {
    ss << "true";
  } else if (is_false()) {
    ss << "false";
  } else if (is_and()) {
    // Negation shows in the leading id alone: NOT (2 AND 3) with id 5 prints "-5: 2 3".
    ss << left().get_id() << " " << right().get_id();
  } else {
    ss << "const";
  }
  return ss.str();
}

std::ostream &operator<<(std::ostream &out, const AigNode &node) {
  return out << node.str();
}

}  // namespace vexa::bitblast
