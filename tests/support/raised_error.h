// The run-time error a call raises, for the tests of what fails and where.
#pragma once

#include <gtest/gtest.h>

#include "platform/run_time_error.h"

namespace ruf::test {

// The error the call raised; a call that raises none fails the test.
template <typename Call>
RunTimeError RaisedError(Call&& call) {
    try {
        call();
    } catch (const RunTimeError& error) {
        return error;
    }
    ADD_FAILURE() << "no run-time error";
    return {};
}

}  // namespace ruf::test
