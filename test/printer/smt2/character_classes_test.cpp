/*
 * Checks the character class table for all 256 byte values against bits worked out here from plain
 * character ranges, and names the byte on a mismatch.
 */
#include "printer/smt2/character_classes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vexa::parser::smt2 {

TEST(Smt2CharacterClassesTest, every_byte) {
  const CharacterClasses::Table &table = CharacterClasses::get();
  const std::string punct = "~!@$%^&*_-+=<>.?/";
  for (int c = 0; c < 256; ++c) {
    bool digit = c >= '0' && c <= '9';
    bool hex = digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool ws = c == '\t' || c == '\n' || c == '\r';
    bool printable = c >= 0x20 && c <= 0x7e;
    bool sym =
        digit || letter || (c > 0 && punct.find(char(c)) != std::string::npos);
    // The digit 7 gets all six bits, 0x3f; a tab gets 0x14, a bar only 0x04, and bytes from 0x80
    // up get 0.
    uint8_t expected = (digit ? 0x01 : 0) | (hex ? 0x02 : 0) |
                       (ws || printable ? 0x04 : 0) | (sym ? 0x08 : 0) |
                       ((ws || printable) && c != '|' && c != '\\' ? 0x10 : 0) |
                       (sym ? 0x20 : 0);
    EXPECT_EQ(table[c], expected) << "byte " << c;
  }
}

}  // namespace vexa::parser::smt2
