// The outcome of a step that can fail: its value, or the reason it has
// none, in Italian, ready to be printed once by the caller that reports the
// file. Loaders and measures, whose refusals the tools tell apart, give a
// status enum instead; everything above them gives a Result.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace platform {

// A step that gives no value: it was done, or why not.
struct Done {};

template <class T>
class Result {
  public:
    // A value converts to its success, so that a step can return it as it is.
    // cppcheck-suppress noExplicitConstructor
    Result(T value) : outcome_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    static Result failure(std::string reason) { return Result(Reason{std::move(reason)}); }

    explicit operator bool() const { return std::holds_alternative<T>(outcome_); }
    const T& operator*() const { return std::get<T>(outcome_); }
    T& operator*() { return std::get<T>(outcome_); }
    const T* operator->() const { return &std::get<T>(outcome_); }
    T* operator->() { return &std::get<T>(outcome_); }
    // Why it failed; empty for a success.
    const std::string& reason() const {
        static const std::string none;
        const Reason* r = std::get_if<Reason>(&outcome_);
        return r != nullptr ? r->text : none;
    }

  private:
    struct Reason {
        std::string text;
    };
    explicit Result(Reason reason) : outcome_(std::move(reason)) {}

    std::variant<T, Reason> outcome_;
};

using Status = Result<Done>;

inline Status done() {
    return Status(Done{});
}

}  // namespace platform
