// Black-box tests of the program stopped and continued, as by Ctrl-Z and
// fg, while it waits for input.

#include "black_box.hpp"
#include "child.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

[[noreturn]] void throw_errno(const char *what)
{
	throw std::system_error(errno, std::generic_category(), what);
}

// A connected pair of sockets, closed on exec: the program reads one, with
// a receive timeout, and the test writes the other.
class TimedSocket {
public:
	explicit TimedSocket(std::chrono::seconds timeout)
	{
		if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends_) != 0)
			throw_errno("socketpair");
		for (int fd : ends_)
			if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
				throw_errno("fcntl");
		timeval limit{};
		limit.tv_sec = static_cast<time_t>(timeout.count());
		if (setsockopt(ends_[0], SOL_SOCKET, SO_RCVTIMEO, &limit,
		               sizeof limit) != 0)
			throw_errno("setsockopt");
	}
	~TimedSocket()
	{
		close_reader();
		close(ends_[1]);
	}
	TimedSocket(const TimedSocket &) = delete;
	TimedSocket &operator=(const TimedSocket &) = delete;

	[[nodiscard]] int reader() const { return ends_[0]; }
	// Once the program has its own copy.
	void close_reader()
	{
		if (ends_[0] >= 0)
			close(ends_[0]);
		ends_[0] = -1;
	}
	void write_all(std::string_view text) const
	{
		if (write(ends_[1], text.data(), text.size()) !=
		    static_cast<ssize_t>(text.size()))
			throw_errno("write");
	}

private:
	int ends_[2] = {-1, -1};
};

// The state that /proc/PID/stat gives, after the command's name in
// parentheses, which may hold any byte.
char process_state(pid_t pid)
{
	std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
	std::string line;
	if (!std::getline(stat, line))
		throw std::runtime_error("cannot read /proc/PID/stat");
	std::size_t end = line.rfind(')');
	if (end == std::string::npos || end + 2 >= line.size())
		throw std::runtime_error("no state in /proc/PID/stat");
	return line[end + 2];
}

// Waits until the program sleeps, which after its prompt it does only in
// the read of its input: a stop any sooner would interrupt no read.
void wait_until_asleep(pid_t pid)
{
	auto deadline =
	    std::chrono::steady_clock::now() + std::chrono::seconds(5);
	while (process_state(pid) != 'S') {
		if (std::chrono::steady_clock::now() > deadline)
			throw std::runtime_error(
			    "the program never slept waiting for input");
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
}

// Stops the program, waits until it has stopped, and continues it: a
// SIGCONT sent sooner would discard a SIGSTOP not yet delivered.
void stop_and_continue(pid_t pid)
{
	if (kill(pid, SIGSTOP) != 0)
		throw_errno("kill");
	int wstatus = 0;
	while (waitpid(pid, &wstatus, WUNTRACED) < 0)
		if (errno != EINTR)
			throw_errno("waitpid");
	if (!WIFSTOPPED(wstatus))
		throw std::runtime_error("the program ended, not stopped");
	if (kill(pid, SIGCONT) != 0)
		throw_errno("kill");
}

// On Linux a stop interrupts a read on a socket with a receive timeout,
// signal handler or none (signal(7)): the read fails with EINTR, which the
// program must try again, not report.  The timeout is far beyond the run,
// so that only the stop can end the wait.
TEST(Stopped, ReadInterruptedByAStopIsTriedAgain)
{
#ifndef __linux__
	GTEST_SKIP() << "only Linux interrupts a read with a stop alone";
#endif
	TimedSocket input(std::chrono::seconds(30));
	Child::Wiring wiring;
	wiring.in = input.reader();
	Child child(wiring);
	input.close_reader();
	EXPECT_EQ(child.read_out(prompt.size()), prompt);
	wait_until_asleep(child.pid());
	stop_and_continue(child.pid());
	input.write_all("3 4 5\n");
	expect_verdict(child.wait(), yes);
}

} // namespace
