/*
 * Passes operations on to a real console, file system and files, and makes the one chosen by the
 * plan return an error instead. The wrappers share one FaultPlan by reference, so its count
 * follows the order of calls across console and files, and the plan must outlive them. A file
 * opened through the wrapped file system comes back wrapped with the same plan, which brings its
 * reads, writes, copies and closes into the count. Diagnostics and plain queries pass uncounted.
 */
#include "faulty_platform.hpp"

namespace velmext::testing {

namespace {

// Owns the real file, so dropping the wrapper without a close also drops the real file unclosed.
class FaultyFile final : public File {
 public:
  FaultyFile(std::unique_ptr<File> inner, FaultPlan& plan) : inner_(std::move(inner)), plan_(plan) {}

  File& inner() { return *inner_; }

  Status read_at(std::uint64_t offset, std::span<std::byte> out) override {
    if (plan_.strikes("read_at")) return plan_.error();
    return inner_->read_at(offset, out);
  }
  Status write_at(std::uint64_t offset, std::span<const std::byte> data) override {
    // Half is rounded down: five bytes store two, and a single byte stores none. The inner status
    // is ignored because the caller must see the planned error.
    if (plan_.strikes("write_at")) {
      (void)inner_->write_at(offset, data.first(data.size() / 2));
      return plan_.error();
    }
    return inner_->write_at(offset, data);
  }
  // A copy can fail on either side, after half of it: first its source's
  // reads (a source of this plan's) count, then its target's writes.
  CopyStatus copy_from(File& source, std::uint64_t source_offset, std::uint64_t target_offset,
                       std::uint64_t length) override {
    // The real copy gets the real source. Reads it made through the wrapper would count as further
    // operations and shift the numbering.
    auto* faulty_source = dynamic_cast<FaultyFile*>(&source);
    File& real_source = faulty_source != nullptr ? faulty_source->inner() : source;
    // A wrapped source makes the copy count as two operations, so one k fails its reading side and
    // the next its writing side. An unwrapped source skips this count.
    if (faulty_source != nullptr && plan_.strikes("copy_from read")) {
      (void)inner_->copy_from(real_source, source_offset, target_offset, length / 2);
      return {plan_.error(), ErrorKind::none};
    }
    // The error goes into the second field, which tells the caller that the target failed and not
    // the source.
    if (plan_.strikes("copy_from")) {
      (void)inner_->copy_from(real_source, source_offset, target_offset, length / 2);
      return {ErrorKind::none, plan_.error()};
    }
    return inner_->copy_from(real_source, source_offset, target_offset, length);
  }
  Result<std::uint64_t> size() override {
    if (plan_.strikes("size")) return plan_.error();
    return inner_->size();
  }
  Status close() override {
    // A file whose close failed is as one never closed: an output is then
    // discarded when it is dropped, never put in place.
    if (plan_.strikes("close")) return plan_.error();
    return inner_->close();
  }

 private:
  std::unique_ptr<File> inner_;
  FaultPlan& plan_;
};

// A failed open holds no file to wrap, so its own error goes back unchanged.
Result<std::unique_ptr<File>> wrap(Result<std::unique_ptr<File>>&& opened, FaultPlan& plan) {
  if (!opened.ok()) return opened.error();
  return std::unique_ptr<File>(std::make_unique<FaultyFile>(std::move(opened).value(), plan));
}

}  // namespace

bool FaultPlan::strikes(const char* operation) {
  // Counting starts at 1 and goes on after the strike, so exactly one operation can fail: with 3
  // planned, the third call matches and the fourth compares 4. A plan for 0 never matches.
  if (++count_ != fail_at_) return false;
  struck_ = operation;
  return true;
}

Status FaultyConsole::clear_screen() {
  if (plan_.strikes("clear_screen")) return plan_.error();
  return inner_.clear_screen();
}

Status FaultyConsole::write(std::string_view bytes) {
  // The first half still reaches the real console, so a test sees the cut-off output a failing
  // stream would leave.
  if (plan_.strikes("console write")) {
    (void)inner_.write(bytes.substr(0, bytes.size() / 2));
    return plan_.error();
  }
  return inner_.write(bytes);
}

Result<LineRead> FaultyConsole::read_line(std::string_view prompt, std::size_t max_length) {
  // Struck before the prompt is shown, so no input is consumed either.
  if (plan_.strikes("read_line")) return plan_.error();
  return inner_.read_line(prompt, max_length);
}

Status FaultyConsole::wait_for_key() {
  if (plan_.strikes("wait_for_key")) return plan_.error();
  return inner_.wait_for_key();
}

Result<bool> FaultyFileSystem::output_exists(std::string_view name) {
  if (plan_.strikes("output_exists")) return plan_.error();
  return inner_.output_exists(name);
}

Result<bool> FaultyFileSystem::exists_matching(std::string_view pattern) {
  if (plan_.strikes("exists_matching")) return plan_.error();
  return inner_.exists_matching(pattern);
}

Result<std::unique_ptr<File>> FaultyFileSystem::open_archive(std::string_view name) {
  if (plan_.strikes("open_archive")) return plan_.error();
  return wrap(inner_.open_archive(name), plan_);
}

Result<std::unique_ptr<File>> FaultyFileSystem::open_input(std::string_view name) {
  if (plan_.strikes("open_input")) return plan_.error();
  return wrap(inner_.open_input(name), plan_);
}

Result<bool> FaultyFileSystem::same_file(std::string_view first, std::string_view second) {
  if (plan_.strikes("same_file")) return plan_.error();
  return inner_.same_file(first, second);
}

Result<std::unique_ptr<File>> FaultyFileSystem::open_output(std::string_view name) {
  // Nothing has been opened when this fails, so the real file system has no output to discard.
  if (plan_.strikes("open_output")) return plan_.error();
  return wrap(inner_.open_output(name), plan_);
}

Status FaultyFileSystem::find_or_create_directory(std::string_view path) {
  if (plan_.strikes("find_or_create_directory")) return plan_.error();
  return inner_.find_or_create_directory(path);
}

Status FaultyFileSystem::flush_directories() {
  // The flag is tested first, so that no operation is counted while outputs are not synced. The
  // real flush is called in that case too.
  if (syncs_ && plan_.strikes("flush_directories")) return plan_.error();
  return inner_.flush_directories();
}

}  // namespace velmext::testing
