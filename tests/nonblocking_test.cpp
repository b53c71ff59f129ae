// Black-box tests of standard streams left in non-blocking mode, which a
// Windows program does not have: a slow writer or reader at the other end
// delays the run and must not fail it.

#include "black_box.hpp"
#include "child.hpp"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A caller may leave its pipes in non-blocking mode.  A slow writer at the
// other end then delays the run and must not fail it: the verdict comes once
// the third number is complete, whether the writer then closes its end or
// keeps it open.
class InputWrittenLate : public testing::TestWithParam<bool> {};

TEST_P(InputWrittenLate, VerdictOnceTheThirdNumberIsComplete)
{
	const bool writer_stays_open = GetParam();
	Child::Wiring wiring;
	wiring.nonblocking_in = true;
	Child child(wiring);
	EXPECT_EQ(child.read_out(prompt.size()), prompt);
	std::this_thread::sleep_for(std::chrono::milliseconds(200));
	child.write_in("3 4 5\n");
	expect_verdict(writer_stays_open ? child.wait() : child.finish(), yes);
}

INSTANTIATE_TEST_SUITE_P(
    NonBlocking, InputWrittenLate, testing::Bool(), [](const auto &test) {
	    return std::string(test.param ? "WriterStaysOpen" : "WriterCloses");
    });

// While it waits for a slow writer the program sleeps, rather than trying
// the read again and again: over a wait of 2 s it takes no more processor
// time than its start, which even under an emulator or the sanitizers is a
// small part of the bound, where a program that spins takes most of a core.
TEST(NonBlocking, WaitingForInputTakesNoProcessorTime)
{
	const std::chrono::duration<double> wait{2.0};
	const std::chrono::duration<double> bound = wait / 4;
	Child::Wiring wiring;
	wiring.nonblocking_in = true;
	Child child(wiring);
	EXPECT_EQ(child.read_out(prompt.size()), prompt);
	std::this_thread::sleep_for(wait);
	child.write_in("3 4 5\n");
	Outcome outcome = child.finish();
	expect_verdict(outcome, yes);
	const std::chrono::duration<double> used = outcome.processor_time;
	EXPECT_LT(used.count(), bound.count())
	    << "seconds of user and system time over a wait of " << wait.count()
	    << " s";
}

// A non-blocking pipe for the program's output, filled by the test so that
// only ROOM more bytes fit, and read late.
class FullPipe {
public:
	explicit FullPipe(std::size_t room)
	{
		make_pipe(ends_, true);
		// Filled to learn its size, then emptied and refilled by one
		// write: Linux fills a pipe by pages, and only the last one
		// may have room.
		std::size_t size = 0;
		char chunk[4096] = {};
		ssize_t n = 0;
		while ((n = write(ends_[1], chunk, sizeof chunk)) > 0)
			size += static_cast<std::size_t>(n);
		if (errno != EAGAIN || size < room)
			throw std::runtime_error("cannot fill the pipe");
		drain();
		got_.clear();
		filler_.assign(size - room, 'f');
		if (write(ends_[1], filler_.data(), filler_.size()) !=
		    static_cast<ssize_t>(filler_.size()))
			throw std::runtime_error("cannot refill the pipe");
	}
	~FullPipe()
	{
		close(ends_[0]);
		close_writer();
	}
	FullPipe(const FullPipe &) = delete;
	FullPipe &operator=(const FullPipe &) = delete;

	[[nodiscard]] int writer() const { return ends_[1]; }
	// Once the program has its own copy, so that the pipe ends with it.
	void close_writer()
	{
		if (ends_[1] >= 0)
			close(ends_[1]);
		ends_[1] = -1;
	}
	// Reads what the pipe holds now.
	void drain()
	{
		char buf[4096];
		ssize_t n = 0;
		while ((n = read(ends_[0], buf, sizeof buf)) > 0)
			got_.append(buf, static_cast<std::size_t>(n));
	}
	[[nodiscard]] const std::string &filler() const { return filler_; }
	[[nodiscard]] const std::string &got() const { return got_; }

private:
	int ends_[2] = {-1, -1};
	std::string filler_;
	std::string got_;
};

TEST(NonBlocking, OutputFullAtStartAndDrainedLate)
{
	FullPipe pipe(0);
	Child::Wiring wiring;
	wiring.out = pipe.writer();
	Child child(wiring);
	pipe.close_writer();
	std::this_thread::sleep_for(std::chrono::milliseconds(200));
	pipe.drain();
	child.write_in("3 4 5\n");
	Outcome outcome = child.finish();
	pipe.drain();
	EXPECT_EQ(pipe.got(), pipe.filler() + prompt + yes);
	EXPECT_EQ(outcome.err, "");
	EXPECT_EQ(outcome.status, 0);
}

// Under 2>&1, and at a terminal, standard error is the same open file as
// standard output, and so non-blocking with it.  A message that finds the
// pipe full waits for the reader as the output does, and comes whole.
struct SharedPipeCase {
	const char *name;
	const char *in_path; // nullptr: a pipe that holds "x"
	std::string message;
};

void PrintTo(const SharedPipeCase &c, std::ostream *os)
{
	*os << c.name;
}

class NonBlockingErrors : public testing::TestWithParam<SharedPipeCase> {};

TEST_P(NonBlockingErrors, MessageWaitsForTheReader)
{
	const SharedPipeCase &c = GetParam();
	FullPipe pipe(prompt.size()); // room for the prompt alone
	Child::Wiring wiring;
	wiring.out = wiring.err = pipe.writer();
	int in_fd = -1;
	if (c.in_path != nullptr)
		wiring.in = in_fd = open_or_throw(c.in_path, O_RDONLY);
	Child child(wiring);
	pipe.close_writer();
	if (in_fd >= 0)
		close(in_fd);
	child.write_in("x");
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	pipe.drain();
	Outcome outcome = child.finish();
	pipe.drain();
	EXPECT_EQ(pipe.got(), pipe.filler() + prompt + name + c.message + "\n");
	EXPECT_EQ(outcome.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    SharedWithOutput, NonBlockingErrors,
    testing::Values(
        SharedPipeCase{"BadSide", nullptr, "side 1: not a whole number: 'x'"},
        SharedPipeCase{"StdinIsADirectory", "/",
                       "cannot read standard input: Is a directory"}),
    [](const auto &test) { return std::string(test.param.name); });

} // namespace
