/*
 * Makes a uniquely named scratch directory for a test and clears it away afterwards, with helpers
 * to write, read and list files. The default constructor hands on to the one that creates the
 * directory, and the path stored there is the base for the names given later. Writing and reading
 * go through the free functions, which throw on failure, whereas the destructor discards its
 * errors through an error code.
 */
#include "temp_dir.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace velmext::testing {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& parent) {
  std::string pattern = (parent / "velmext-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the six X characters, so it needs a writable, NUL-ended
  // copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests take rights away; give them back so that everything can go.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // chmod follows links, so a link is left alone lest a target outside the directory change. A
    // directory gets its rights back before the increment descends into it.
    if (!it->is_symlink(ignored)) chmod(it->path().c_str(), 0700);
  }
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(std::string_view name, std::string_view bytes) const { write_file(path_ / name, bytes); }
std::string TempDir::read(std::string_view name) const { return read_file(path_ / name); }
bool TempDir::exists(std::string_view name) const {
  std::error_code ignored;
  // symlink_status looks at the link itself, so a dangling link counts as present.
  return std::filesystem::exists(std::filesystem::symlink_status(path_ / name, ignored));
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> names_in(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename());
  return names;
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace velmext::testing
