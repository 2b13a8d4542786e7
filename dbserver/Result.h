// SPDX-License-Identifier: GPL-3.0-or-later
// The server's statuses are the protocol's; a step of the server gives a value or a failure status
// with its explanation.
#pragma once

#include "dbprotocol/Status.h"

#include <string>
#include <utility>
#include <variant>

namespace dbserver {

// The server answers in the protocol's statuses and names them as its own.
using namespace dbprotocol;

// A value or a failure status with its explanation, for the server's own steps.
template <typename T> class Result {
  public:
    Result(T value) : v_(std::move(value)) {}
    static Result fail(Status status, std::string why) { return Result(Failure{status, std::move(why)}); }
    bool ok() const { return v_.index() == 0; }
    T& value() { return std::get<0>(v_); }
    Status status() const { return ok() ? OK : std::get<1>(v_).status; }
    const std::string& why() const { return std::get<1>(v_).why; }

  private:
    struct Failure {
        Status status;
        std::string why;
    };
    explicit Result(Failure f) : v_(std::move(f)) {}
    std::variant<T, Failure> v_;
};

} // namespace dbserver
