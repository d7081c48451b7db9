/*
 * Prepares a place where the tool can run without root's rights, and runs it there. The
 * constructor picks a parent directory, nests a work directory in a temporary one, copies the tool
 * in, opens the modes and finally tries the result from a child process. A step that finds an
 * obstacle leaves the reason in unavailable_, which callers must check before dir() or run(),
 * since both dereference work_.
 */
#include "bound_user.hpp"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmext::testing {

namespace {

// Whether everyone may enter `path` and every directory above it.
bool open_to_everyone(const std::filesystem::path& path) {
  std::filesystem::path at;
  for (const auto& part : path) {
    at /= part;
    struct stat info {};
    if (stat(at.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & S_IXOTH) == 0) return false;
  }
  return true;
}

std::optional<std::filesystem::path> parent_open_to_everyone() {
  for (const char* candidate : {"/tmp", "/var/tmp"}) {
    if (open_to_everyone(candidate)) return std::filesystem::path(candidate);
  }
  return std::nullopt;
}

// What a child that became `nobody` found: empty when it can run the tool
// in the directory.
std::string probe(const std::filesystem::path& tool, const std::filesystem::path& directory) {
  // Without root no switch of user takes place, so there is nothing to try.
  if (geteuid() != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // The groups go before setuid, which gives up the right to change them. access() judges by the
    // real user, which setuid called by root changes too.
    if (setgroups(0, nullptr) != 0 || setgid(nobody.gid) != 0 || setuid(nobody.uid) != 0) _exit(1);
    if (access(tool.c_str(), X_OK) != 0) _exit(2);
    if (access(directory.c_str(), R_OK | X_OK) != 0) _exit(3);
    _exit(0);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return "cannot start a probe child";
  switch (WEXITSTATUS(status)) {
    case 0:
      return {};
    case 1:
      return "root cannot switch to user nobody here (setuid refused)";
    case 2:
      return "user nobody cannot run " + tool.string();
    default:
      return "user nobody cannot enter " + directory.string();
  }
}

}  // namespace

BoundUser::BoundUser() {
  const auto parent = parent_open_to_everyone();
  if (!parent) {
    unavailable_ = "neither /tmp nor /var/tmp is open to every user";
    return;
  }
  area_.emplace(*parent);
  // work_ lies inside area_ and, declared after it, is destroyed first.
  work_.emplace(area_->path());
  tool_ = area_->path() / "velmext";
  std::error_code error;
  std::filesystem::copy_file(tool_path(), tool_, error);
  if (error) {
    unavailable_ = "cannot copy the tool to " + tool_.string() + ": " + error.message();
    return;
  }
  chmod(area_->path().c_str(), 0755);
  chmod(work_->path().c_str(), 0755);
  chmod(tool_.c_str(), 0755);
  unavailable_ = probe(tool_, work_->path());
}

Outcome BoundUser::run(const std::vector<std::string>& args) const {
  return run_program_as(nobody, tool_, args, work_->path());
}

}  // namespace velmext::testing
