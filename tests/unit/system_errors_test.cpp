// The system's own words for a Win32 code the tool's table lacks.
#include "platform/windows/system_errors.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/windows/win32_error_map.hpp"

namespace velmext {
namespace {

// ERROR_INVALID_DATA, which the table leaves to the system.
constexpr std::uint32_t invalid_data = ERROR_INVALID_DATA;

TEST(SystemErrors, ACodeTheTableLacksGetsTheSystemsWords) {
  ASSERT_EQ(win32_error_description(invalid_data), "Unexpected system error");
  const std::string_view words = system_error_text(invalid_data);
  EXPECT_FALSE(words.empty());
  EXPECT_NE(words, "Unexpected system error");
  // Worded as the table words its own: no full stop, no line end.
  EXPECT_NE(words.back(), '.');
  EXPECT_EQ(words.find_first_of("\r\n"), std::string_view::npos);
  const Status status = system_error(invalid_data, FileOperation::read);
  EXPECT_EQ(status.cause(), words);
  EXPECT_EQ(status.kind(), ErrorKind::device_io_error);
  // Kept: the status may point at them for the rest of the run.
  EXPECT_EQ(system_error_text(invalid_data).data(), words.data());
}

TEST(SystemErrors, TheTablesOwnWordsStay) {
  EXPECT_EQ(system_error(ERROR_ACCESS_DENIED, FileOperation::open).cause(), "Access is denied");
}

}  // namespace
}  // namespace velmext
