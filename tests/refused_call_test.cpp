// Black-box tests of what a failing kernel call does to the program, where
// no file or pipe can make the call fail: tests/refuse_call.cpp makes the
// kernel answer so.  It filters the calls of the process that it starts, so
// the program must run natively, not under an emulator, whose own calls
// would be the ones refused.

#include "black_box.hpp"
#include "child.hpp"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

struct RefusedCall {
	const char *name;
	const char *call;    // refuse_call's CALL
	bool nonblocking_in; // so that the program waits in poll(2)
	const char *out;
	const char *message;
};

void PrintTo(const RefusedCall &c, std::ostream *os)
{
	*os << c.name;
}

class Refused : public testing::TestWithParam<RefusedCall> {};

// The call fails the run with a message and status 1 at once, rather than
// being tried again for ever: the input stays open, so only the program
// can end the run.
TEST_P(Refused, FailsTheRunAtOnce)
{
	const RefusedCall &c = GetParam();
	Child::Wiring wiring;
	wiring.command = REFUSE_CALL_PATH;
	wiring.args = {c.call, program_path()};
	wiring.nonblocking_in = c.nonblocking_in;
	Child child(wiring);
	Outcome outcome = child.wait();
	EXPECT_EQ(outcome.out, c.out);
	EXPECT_EQ(outcome.err, name + c.message + "\n");
	EXPECT_EQ(outcome.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kernel, Refused,
    testing::Values(
        // Waiting for input that is not there yet, poll fails.
        RefusedCall{"PollFails", "poll", true, "Enter the three sides: ",
                    "cannot read standard input: Invalid argument"},
        // A write that takes nothing and reports no error, as Windows'
        // does on a full disk, is no progress.
        RefusedCall{"WriteTakesNothing", "write", false, "",
                    "cannot write standard output: No space left on "
                    "device"}),
    [](const auto &test) { return std::string(test.param.name); });

} // namespace
