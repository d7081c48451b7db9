// The system's own letter case, which only the Windows build can ask.
#include "platform/windows/file_system_case.hpp"

#include <gtest/gtest.h>

namespace velmext {
namespace {

TEST(FileSystemCase, EveryAlphabetNotOnlyAToZ) {
  EXPECT_TRUE(same_letter_in_file_names(U'a', U'A'));
  EXPECT_TRUE(same_letter_in_file_names(U'\u00E4', U'\u00C4'));  // ä Ä
  EXPECT_TRUE(same_letter_in_file_names(U'\u00C4', U'\u00E4'));
  EXPECT_TRUE(same_letter_in_file_names(U'\u03C3', U'\u03A3'));  // σ Σ
  EXPECT_TRUE(same_letter_in_file_names(U'\u0436', U'\u0416'));  // ж Ж
  EXPECT_FALSE(same_letter_in_file_names(U'a', U'b'));
  EXPECT_FALSE(same_letter_in_file_names(U'\u00E4', U'A'));
  EXPECT_FALSE(same_letter_in_file_names(U'\u00E4', U'\u00F6'));  // ä ö
  // One character for one: the sharp s is no "SS".
  EXPECT_FALSE(same_letter_in_file_names(U'\u00DF', U'S'));
}

}  // namespace
}  // namespace velmext
