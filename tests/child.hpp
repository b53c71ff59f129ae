// Runs the program under test as a separate process, the way a shell or a
// script would, with its standard streams wired as each test needs.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

// How long one run of the program may take, from its start to its end.  Far
// beyond any honest run, even under the sanitizers or an emulator, so that
// only a program that waits where it should not, or never stops writing,
// reaches it: the test then fails rather than hangs.
constexpr std::chrono::seconds run_deadline{20};

struct Outcome {
	std::string out;
	std::string err;
	int status; // exit status, or 128 + signal number
	// User and system time of the program, and of an emulator that runs
	// it.
	std::chrono::microseconds processor_time;
};

class Child {
public:
	// Values for Wiring's descriptors besides an open descriptor to hand
	// over.
	static constexpr int piped = -1;
	static constexpr int closed = -2;

	struct Wiring {
		std::vector<std::string> args;
		// What to run instead of the program under test, such as a
		// shell that runs it.
		std::string command;
		int in = piped;
		int out = piped;
		int err = piped;
		// Hands the program a standard input in non-blocking mode, as a
		// careless caller may.
		bool nonblocking_in = false;
	};

	explicit Child(const Wiring &wiring);
	Child() : Child(Wiring{}) {}
	~Child();
	Child(const Child &) = delete;
	Child &operator=(const Child &) = delete;

	void write_in(std::string_view bytes);
	void close_in();
	// Reads standard output until it holds COUNT bytes or ends, and returns
	// what has been read so far.
	const std::string &read_out(std::size_t count);
	// Ends the input, collects the rest of both outputs and the status.
	Outcome finish();
	// Collects the rest of both outputs and the status while the input
	// stays open: for a program that must end without waiting for more.
	Outcome wait();
	[[nodiscard]] pid_t pid() const { return pid_; }

private:
	// What is left of the run's deadline; throws once it has passed.
	int ms_left(const char *what) const;
	void pump(int timeout_ms);
	void reap();

	std::chrono::steady_clock::time_point deadline_ =
	    std::chrono::steady_clock::now() + run_deadline;
	pid_t pid_ = -1;
	int in_ = -1;
	int out_ = -1;
	int err_ = -1;
	std::string pending_in_;
	Outcome outcome_{};
};

// The program under test: the one that TRIANGLE_PROGRAM names, such as an
// installed or packaged one, or else the one built next to the tests.
std::string program_path();

// The words that start the program under test: those of TRIANGLE_EMULATOR,
// split on blanks (such as qemu-aarch64, or wine64 for a .exe), then
// program_path().
std::vector<std::string> program_command();

// A Windows program, run under Wine: it has no POSIX terminal, non-blocking
// streams or SIGPIPE, and its C runtime words some errors in its own way.
bool windows_program();

// A pipe whose ends are closed on exec, both non-blocking if asked.
void make_pipe(int (&ends)[2], bool nonblocking = false);

// WORDS as the argument vector of an exec call, which points into them.
std::vector<char *> exec_argv(std::vector<std::string> &words);

// Runs the program with INPUT on a pipe as its standard input.
Outcome run(std::string_view input, std::vector<std::string> args = {});
