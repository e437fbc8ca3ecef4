#pragma once
// The check that a call throws a given error type, handing the error to the
// test for its details.

#include <typeinfo>
#include <utility>

#include <gtest/gtest.h>

namespace quorl::test {

/// Runs `call` and expects it to throw an `Error`, which it then hands to
/// `check` (which expects its details). Records a failure when `call`
/// returns; an exception of another type leaves the test as a failure too.
template <class Error, class Call, class Check>
void expectThrows(Call&& call, Check&& check) {
    try {
        std::forward<Call>(call)();
    } catch (const Error& error) {
        std::forward<Check>(check)(error);
        return;
    }
    ADD_FAILURE() << "no " << typeid(Error).name() << " was thrown";
}

}  // namespace quorl::test
