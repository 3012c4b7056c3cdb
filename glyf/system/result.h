// glyf's one way to say that something failed: an Error, the kind as a
// std::error_code (errno's for files and folders, MidiError for the MIDI
// systems, GlyfError for glyf's own refusals) and the words the user is
// shown, naming the file, port or folder; and a Result, the value asked for
// or the Error that kept it from being.
#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace glyf {

struct Error {
  std::error_code code;
  std::string text;
};

// Made from either without a word, so a function returns its value or an
// Error as they are.
template <typename T = void>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& operator*() { return *value_; }
  T* operator->() { return &*value_; }
  // Only when !ok().
  const Error& error() const { return *error_; }

 private:
  std::optional<T> value_;
  std::optional<Error> error_;
};

// Done, or why not.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }

 private:
  std::optional<Error> error_;
};

}  // namespace glyf
