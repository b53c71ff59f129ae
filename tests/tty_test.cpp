// The program at a real terminal, as a person uses it: what the screen
// shows is the pseudo-terminal's output, echo of the typing included.

#include "child.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// forkpty(3): glibc and musl declare it in <pty.h>, macOS, NetBSD and
// OpenBSD in <util.h>, FreeBSD in <libutil.h>.
#if __has_include(<pty.h>)
#include <pty.h>
#elif __has_include(<util.h>)
#include <util.h>
#else
#include <libutil.h>
#endif

#include <gtest/gtest.h>

namespace {

const std::string prompt = "Enter the three sides: ";

class Terminal : public testing::Test {
protected:
	void SetUp() override
	{
		// Built before the fork: the child only calls exec.
		std::vector<std::string> words = program_command();
		std::vector<char *> argv = exec_argv(words);
		// A terminal in its usual cooked mode: echo, lines, Ctrl-D.
		pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
		if (pid_ < 0)
			throw std::runtime_error(
			    std::string("forkpty failed: ") +
			    std::strerror(errno) +
			    ": the terminal tests need a pseudo-terminal "
			    "device "
			    "(/dev/ptmx, with /dev/pts mounted)");
		if (pid_ == 0) {
			execvp(argv[0], argv.data());
			_exit(127);
		}
	}

	void TearDown() override
	{
		if (master_ >= 0)
			close(master_);
		if (pid_ > 0) {
			kill(pid_, SIGKILL);
			waitpid(pid_, nullptr, 0);
		}
	}

	void type(const std::string &keys) const
	{
		if (write(master_, keys.data(), keys.size()) !=
		    static_cast<ssize_t>(keys.size()))
			throw std::runtime_error("cannot type at the terminal");
	}

	// The screen so far, once it ends with TAIL.
	const std::string &screen_until(const std::string &tail)
	{
		return read_screen([&] { return screen_.ends_with(tail); });
	}

	// Reads the rest of the screen until the program is gone.
	int exit_status()
	{
		read_screen([] { return false; });
		if (!closed_)
			throw std::runtime_error(
			    "the program did not end within " +
			    std::to_string(run_deadline.count()) + " s");
		int status = 0;
		waitpid(pid_, &status, 0);
		pid_ = -1;
		return WIFEXITED(status) ? WEXITSTATUS(status)
		                         : 128 + WTERMSIG(status);
	}

private:
	// Reads what the terminal shows until DONE holds, the program has
	// closed the terminal, or the session's deadline has passed.
	template <class Done>
	const std::string &read_screen(Done done)
	{
		while (!done() && !closed_) {
			auto left = std::chrono::duration_cast<
			    std::chrono::milliseconds>(
			    deadline_ - std::chrono::steady_clock::now());
			pollfd fd{
			    .fd = master_, .events = POLLIN, .revents = 0};
			if (left.count() <= 0 ||
			    poll(&fd, 1, static_cast<int>(left.count())) == 0)
				break;
			char buf[256];
			ssize_t n = read(master_, buf, sizeof buf);
			if (n > 0)
				screen_.append(buf,
				               static_cast<std::size_t>(n));
			else if (n == 0 ||
			         errno != EINTR) // EIO: the program is gone
				closed_ = true;
		}
		return screen_;
	}

	std::chrono::steady_clock::time_point deadline_ =
	    std::chrono::steady_clock::now() + run_deadline;
	pid_t pid_ = -1;
	int master_ = -1;
	std::string screen_;
	bool closed_ = false;
};

// What a person types, step by step, and what each step adds to the screen.
struct Step {
	std::string keys;
	std::string shows;
};

struct Session {
	const char *name;
	std::vector<Step> steps;
	int status;
};

void PrintTo(const Session &session, std::ostream *os)
{
	*os << session.name;
}

class Typing : public Terminal, public testing::WithParamInterface<Session> {};

TEST_P(Typing, ScreenShowsPromptEchoAndAnswer)
{
	// The prompt is on the screen before anything is typed.
	std::string expected = prompt;
	EXPECT_EQ(screen_until(prompt), expected);
	for (const Step &step : GetParam().steps) {
		type(step.keys);
		expected += step.shows;
		EXPECT_EQ(screen_until(step.shows), expected);
	}
	EXPECT_EQ(exit_status(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    People, Typing,
    testing::Values(
        // The terminal echoes Enter, so the verdict stands on the next line.
        Session{
            "OneLine",
            {{"3 4 5\n",
              "3 4 5\r\nThe side lengths satisfy the triangle inequality."}},
            0},
        Session{"TwoLines",
                {{"1 2\n", "1 2\r\n"},
                 {"4\n",
                  "4\r\nA triangle is not possible with such side lengths."}},
                0},
        // Ctrl-D after the 5 hands over the line, but the number could
        // still go on: what is typed next joins it (56), and a second
        // Ctrl-D ends the input instead.
        Session{"CtrlDAfterTheThirdNumberThenMoreDigits",
                {{"3 4 5\x04", "3 4 5"},
                 {"6\n",
                  "6\r\nA triangle is not possible with such side lengths."}},
                0},
        Session{"CtrlDTwiceAfterTheThirdNumber",
                {{"3 4 5\x04", "3 4 5"},
                 {"\x04", "The side lengths satisfy the triangle inequality."}},
                0},
        Session{
            "CtrlDAtThePrompt",
            {{"\x04", "triangle_validity_by_sides: side 1: input ended\r\n"}},
            1}),
    [](const auto &test) { return std::string(test.param.name); });

} // namespace
