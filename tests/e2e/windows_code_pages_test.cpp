// Rows of the Windows build only: answers piped in the code pages Windows
// users type in, and what the tool writes to a console and to a pipe. Wine
// takes its ANSI and OEM code pages from the locale named by LC_ALL, made
// for the tests in the build tree.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "screen.hpp"
#include "temp_dir.hpp"
#include "tool_under_test.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

// Code pages as Wine 8 picks them for a locale: ANSI and OEM.
constexpr const char* western = "de_DE.UTF-8";   // 1252 and 850
constexpr const char* cyrillic = "ru_RU.UTF-8";  // 1251 and 866

#ifndef VELMEXT_TEST_LOCALES
#error "the build names the directory of the tests' locales"
#endif

// Runs in the child: the locale Wine takes its code pages from.
void use_locale(const char* locale) {
  setenv("LOCPATH", VELMEXT_TEST_LOCALES, 1);
  setenv("LC_ALL", locale, 1);
}

void skip_without(const char* locale) {
  if (!std::filesystem::exists(std::filesystem::path(VELMEXT_TEST_LOCALES) / locale / "LC_CTYPE"))
    GTEST_SKIP() << "the locale " << locale << " could not be made (localedef and Debian's locales)";
}

struct AnswerCase {
  const char* name;
  const char* locale;
  std::string answer;   // the bytes piped in, without the line end
  std::string on_disk;  // the archive's name, UTF-8
};

void expect_extracted(const TempDir& dir, const std::string& name) {
  EXPECT_EQ(dir.read(name + "_1.wav").substr(44), "first");
  EXPECT_EQ(dir.read(name + "_2.wav").substr(44), "second!");
}

std::string two_entry_archive() {
  return ArchiveBuilder(3).add_entry(1, "first").add_entry(2, "second!").bytes();
}

class PipedAnswers : public ::testing::TestWithParam<AnswerCase> {
 protected:
  void SetUp() override { VELMEXT_ONLY_ON_WINDOWS(); }
  TempDir dir;
};

// Through pipes there is no console: what is not UTF-8 is read in the ANSI
// code page, and the output stays UTF-8.
TEST_P(PipedAnswers, AreReadInTheAnsiCodePageWithoutAConsole) {
  skip_without(GetParam().locale);
  dir.write(GetParam().on_disk, two_entry_archive());
  const char* const locale = GetParam().locale;
  const Outcome run =
      run_tool_with([locale] { use_locale(locale); }, {"/1"}, dir.path(), GetParam().answer + "\n");
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, 0) << run.out;
  const std::string& name = GetParam().on_disk;
  EXPECT_NE(run.out.find(answered(archive_prompt, name) + extracting(name)), std::string::npos) << run.out;
  EXPECT_TRUE(ends_with(
      run.out, lines({"Writing " + name + "_1.wav...", "Writing " + name + "_2.wav..."}) + summary(2, name)))
      << run.out;
  expect_extracted(dir, name);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, PipedAnswers,
    ::testing::Values(AnswerCase{"Western", western, "t\xE4lk", "t\xC3\xA4lk"},
                      AnswerCase{"Cyrillic", cyrillic, "\xE6\xF3\xEA", "\xD0\xB6\xD1\x83\xD0\xBA"},
                      AnswerCase{"Utf8UnderAnotherCodePage", western, "t\xC3\xA4lk", "t\xC3\xA4lk"},
                      AnswerCase{"Utf8OfAnotherAlphabet", western, "\xD0\xB6\xD1\x83\xD0\xBA",
                                 "\xD0\xB6\xD1\x83\xD0\xBA"}),
    CaseName{});

class AnswersFromAFileAtAConsole : public ::testing::TestWithParam<AnswerCase> {
 protected:
  void SetUp() override { VELMEXT_ONLY_ON_WINDOWS(); }
  TempDir dir;
};

// With the output at a console, answers from a file are read in the
// console's input code page (OEM), and the console shows every character.
TEST_P(AnswersFromAFileAtAConsole, AreReadInTheConsolesCodePage) {
  skip_without(GetParam().locale);
  dir.write(GetParam().on_disk, two_entry_archive());
  dir.write("answers", GetParam().answer + "\r\n");
  const std::string answers = (dir / "answers").string();
  const char* const locale = GetParam().locale;
  PtyOptions options;
  options.setup = [answers, locale] {
    use_locale(locale);
    const int file = open(answers.c_str(), O_RDONLY);
    if (file < 0 || dup2(file, STDIN_FILENO) < 0) _exit(120);
    close(file);
  };
  PtySession tool({"/1"}, dir.path(), options);
  EXPECT_EQ(tool.wait_exit(), 0);
  const std::string& name = GetParam().on_disk;
  Screen screen(25, 300);
  screen.feed(tool.output());
  const std::string shown = screen.text();
  EXPECT_NE(shown.find("Writing " + name + "_2.wav...\n\n 2 files extracted from " + name), std::string::npos)
      << shown;
  expect_extracted(dir, name);
}

INSTANTIATE_TEST_SUITE_P(CodePages, AnswersFromAFileAtAConsole,
                         ::testing::Values(AnswerCase{"Western", western, "t\x84lk", "t\xC3\xA4lk"},
                                           AnswerCase{"Cyrillic", cyrillic, "\xA6\xE3\xAA",
                                                      "\xD0\xB6\xD1\x83\xD0\xBA"},
                                           AnswerCase{"Utf8", cyrillic, "t\xC3\xA4lk", "t\xC3\xA4lk"}),
                         CaseName{});

}  // namespace
}  // namespace velmext::testing
