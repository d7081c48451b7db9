// A fresh directory under the system's temporary directory (or under a
// given one), removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace velmext::testing {

class TempDir {
 public:
  TempDir();
  explicit TempDir(const std::filesystem::path& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
// The names of the entries of a directory.
std::set<std::string> names_in(const std::filesystem::path& directory);
void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace velmext::testing
