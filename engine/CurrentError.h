#pragma once

#include <exception>
#include <new>
#include <system_error>

#include "host/Problem.h"

namespace vorandelix::engine {

// Inside a catch block: the code of the exception being handled. Memory
// running out and the system's own codes keep their names; anything else is
// the program's own fault, with no words for the user in it.
inline std::error_code CurrentError() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return std::make_error_code(std::errc::not_enough_memory);
  } catch (const std::system_error& e) {
    return e.code();
  } catch (...) {
    return host::Problem::Unexpected;
  }
}

}  // namespace vorandelix::engine
