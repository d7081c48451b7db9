// Outcome of a platform operation: which DOS-style error it met, if any.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

namespace velmext {

// Every error the tool can report; `none` is success.
enum class [[nodiscard]] ErrorKind : std::uint8_t{
    none,
    bad_file_name,
    bad_file_name_or_number,
    device_unavailable,
    path_file_access_error,
    permission_denied,
    path_not_found,
    too_many_files,
    disk_full,
    device_io_error,
    input_past_end_of_file,
};

using Status = ErrorKind;

// The message the failure report prints for an error.
std::string_view message_of(ErrorKind error);

// A value, or the error that kept an operation from producing it.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  Result(ErrorKind error) : error_(error) {}     // NOLINT: implicit by design

  bool ok() const { return error_ == ErrorKind::none; }
  ErrorKind error() const { return error_; }
  T& value() & { return value_; }
  const T& value() const& { return value_; }
  T&& value() && { return std::move(value_); }

 private:
  T value_{};
  ErrorKind error_ = ErrorKind::none;
};

}  // namespace velmext
