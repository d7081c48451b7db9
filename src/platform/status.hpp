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

// An error as an operation met it: what it means to the user, and the
// system's own description of what went wrong, when the system gave one.
// The description is static text, so a Status is as cheap to pass as the
// kind alone. Statuses compare by their kind.
class [[nodiscard]] Status {
 public:
  constexpr Status(ErrorKind kind = ErrorKind::none) : kind_(kind) {}  // NOLINT: implicit by design
  constexpr Status(ErrorKind kind, std::string_view cause) : kind_(kind), cause_(cause) {}

  constexpr ErrorKind kind() const { return kind_; }
  // Such as "Permission denied"; empty when the system said nothing.
  constexpr std::string_view cause() const { return cause_; }

  friend constexpr bool operator==(Status a, Status b) { return a.kind_ == b.kind_; }
  friend constexpr bool operator==(Status a, ErrorKind b) { return a.kind_ == b; }

 private:
  ErrorKind kind_;
  std::string_view cause_;
};

// The message the failure report prints for an error.
std::string_view message_of(ErrorKind error);
inline std::string_view message_of(Status status) { return message_of(status.kind()); }

// A value, or the error that kept an operation from producing it.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  Result(ErrorKind error) : error_(error) {}     // NOLINT: implicit by design
  Result(Status error) : error_(error) {}        // NOLINT: implicit by design

  bool ok() const { return error_ == ErrorKind::none; }
  Status error() const { return error_; }
  T& value() & { return value_; }
  const T& value() const& { return value_; }
  T&& value() && { return std::move(value_); }

 private:
  T value_{};
  Status error_;
};

}  // namespace velmext
