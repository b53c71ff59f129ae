#include "child.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// As POSIX asks: no header need declare it, though glibc's does.
// NOLINTNEXTLINE(readability-redundant-declaration)
extern char **environ;

namespace {

[[noreturn]] void throw_errno(int error, const char *what)
{
	throw std::system_error(error, std::generic_category(), what);
}

void close_fd(int &fd)
{
	if (fd >= 0)
		close(fd);
	fd = -1;
}

// Sets up the child's descriptor TARGET from SOURCE: Child::closed,
// Child::piped (a new pipe: the parent keeps PARENT_END, and CHILD_END is
// the end to close in the parent once the child has it), or an open
// descriptor to hand over.
void wire(posix_spawn_file_actions_t &actions, int source, int target,
          bool parent_writes, int &parent_end, int &child_end,
          bool nonblocking = false)
{
	if (source == Child::closed) {
		posix_spawn_file_actions_addclose(&actions, target);
		return;
	}
	if (source == Child::piped) {
		int ends[2];
		make_pipe(ends);
		parent_end = parent_writes ? ends[1] : ends[0];
		child_end = parent_writes ? ends[0] : ends[1];
		source = child_end;
		// The test feeds input as the program takes it, never blocking
		// on a full pipe while output waits to be read.
		if (parent_writes &&
		    fcntl(parent_end, F_SETFL, O_NONBLOCK) != 0)
			throw_errno(errno, "fcntl");
		if (nonblocking && fcntl(child_end, F_SETFL, O_NONBLOCK) != 0)
			throw_errno(errno, "fcntl");
	}
	posix_spawn_file_actions_adddup2(&actions, source, target);
}

// Moves what FD has ready into OUT; closes FD when it ends.
void drain(int &fd, std::string &out)
{
	char buf[65536];
	ssize_t n = read(fd, buf, sizeof buf);
	if (n > 0)
		out.append(buf, static_cast<std::size_t>(n));
	else if (n == 0 || errno != EINTR)
		close_fd(fd);
}

std::chrono::microseconds to_microseconds(const timeval &time)
{
	return std::chrono::seconds(time.tv_sec) +
	       std::chrono::microseconds(time.tv_usec);
}

} // namespace

Child::Child(const Wiring &wiring)
{
	// A program that stops reading early must not kill the test with
	// SIGPIPE; the test's write then fails with EPIPE, which is ignored.
	if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR)
		throw_errno(errno, "signal");

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	int child_ends[3] = {-1, -1, -1};
	wire(actions, wiring.in, STDIN_FILENO, true, in_, child_ends[0],
	     wiring.nonblocking_in);
	wire(actions, wiring.out, STDOUT_FILENO, false, out_, child_ends[1]);
	wire(actions, wiring.err, STDERR_FILENO, false, err_, child_ends[2]);

	std::vector<std::string> words =
	    wiring.command.empty() ? program_command()
	                           : std::vector<std::string>{wiring.command};
	words.insert(words.end(), wiring.args.begin(), wiring.args.end());
	std::vector<char *> argv = exec_argv(words);

	// The program starts with SIGPIPE in its default action, as a shell
	// starts it, although this process ignores it.
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	sigset_t sigpipe;
	sigemptyset(&sigpipe);
	sigaddset(&sigpipe, SIGPIPE);
	posix_spawnattr_setsigdefault(&attributes, &sigpipe);
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

	// An emulator is named as a shell would find it, on PATH.
	int rc = posix_spawnp(&pid_, argv[0], &actions, &attributes,
	                      argv.data(), environ);
	posix_spawnattr_destroy(&attributes);
	posix_spawn_file_actions_destroy(&actions);
	for (int &fd : child_ends)
		close_fd(fd);
	if (rc != 0)
		throw_errno(rc, "posix_spawn");
}

Child::~Child()
{
	close_fd(in_);
	close_fd(out_);
	close_fd(err_);
	if (pid_ > 0) {
		kill(pid_, SIGKILL);
		waitpid(pid_, nullptr, 0);
	}
}

void Child::write_in(std::string_view bytes)
{
	pending_in_.append(bytes);
	while (!pending_in_.empty() && in_ >= 0)
		pump(ms_left("the program stopped reading"));
}

void Child::close_in()
{
	// Whatever is still pending is delivered first.
	write_in({});
	close_fd(in_);
}

const std::string &Child::read_out(std::size_t count)
{
	while (outcome_.out.size() < count && out_ >= 0)
		pump(ms_left("no output before the deadline"));
	return outcome_.out;
}

Outcome Child::finish()
{
	close_in();
	return wait();
}

Outcome Child::wait()
{
	while (out_ >= 0 || err_ >= 0)
		pump(ms_left("the program did not end"));
	reap();
	return outcome_;
}

// Takes the status and the processor time of the ended program.  Asked
// again and again, not waited for, so that the deadline holds even where
// the test holds none of its streams: a program that never ends then
// fails the test, and the destructor kills it.  wait4(2) is not POSIX,
// but Linux, macOS and the BSDs all have it.
void Child::reap()
{
	int wstatus = 0;
	rusage usage{};
	auto pause = std::chrono::microseconds(100);
	pid_t got = 0;
	while ((got = wait4(pid_, &wstatus, WNOHANG, &usage)) == 0 ||
	       (got < 0 && errno == EINTR)) {
		ms_left("the program did not end");
		std::this_thread::sleep_for(pause);
		pause = std::min<std::chrono::microseconds>(
		    2 * pause, std::chrono::milliseconds(10));
	}
	if (got < 0)
		throw_errno(errno, "wait4");
	pid_ = -1;
	outcome_.status =
	    WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
	outcome_.processor_time =
	    to_microseconds(usage.ru_utime) + to_microseconds(usage.ru_stime);
}

int Child::ms_left(const char *what) const
{
	auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
	    deadline_ - std::chrono::steady_clock::now());
	if (left.count() <= 0)
		throw std::runtime_error(std::string(what) + " within " +
		                         std::to_string(run_deadline.count()) +
		                         " s");
	return static_cast<int>(left.count());
}

// Waits once, at most TIMEOUT_MS, for any stream to be ready and moves what
// it can: pending input in, output out.
void Child::pump(int timeout_ms)
{
	pollfd fds[3] = {
	    {.fd = pending_in_.empty() ? -1 : in_,
	     .events = POLLOUT,
	     .revents = 0},
	    {.fd = out_, .events = POLLIN, .revents = 0},
	    {.fd = err_, .events = POLLIN, .revents = 0},
	};
	int ready = poll(fds, 3, timeout_ms);
	if (ready < 0 && errno != EINTR)
		throw_errno(errno, "poll");
	if (ready <= 0)
		return;
	if (fds[0].revents != 0) {
		ssize_t n = write(in_, pending_in_.data(), pending_in_.size());
		if (n > 0)
			pending_in_.erase(0, static_cast<std::size_t>(n));
		else if (n < 0 && errno == EPIPE) {
			// The program has stopped reading: drop the rest.
			pending_in_.clear();
			close_fd(in_);
		}
	}
	if (fds[1].revents != 0)
		drain(out_, outcome_.out);
	if (fds[2].revents != 0)
		drain(err_, outcome_.err);
}

std::string program_path()
{
	const char *chosen = std::getenv("TRIANGLE_PROGRAM");
	return chosen != nullptr && *chosen != '\0' ? chosen : PROGRAM_PATH;
}

std::vector<std::string> program_command()
{
	std::vector<std::string> words;
	const char *emulator = std::getenv("TRIANGLE_EMULATOR");
	std::istringstream blanks(emulator != nullptr ? emulator : "");
	for (std::string word; blanks >> word;)
		words.push_back(word);
	words.push_back(program_path());
	return words;
}

std::vector<char *> exec_argv(std::vector<std::string> &words)
{
	std::vector<char *> argv;
	argv.reserve(words.size() + 1);
	for (std::string &word : words)
		argv.push_back(word.data());
	argv.push_back(nullptr);
	return argv;
}

bool windows_program()
{
	return program_path().ends_with(".exe");
}

// Not pipe2(2), which not every system has.  No test starts a process from
// another thread, so no child can inherit an end before it is marked.
void make_pipe(int (&ends)[2], bool nonblocking)
{
	if (pipe(ends) != 0)
		throw_errno(errno, "pipe");
	for (int fd : ends)
		if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 ||
		    (nonblocking && fcntl(fd, F_SETFL, O_NONBLOCK) != 0))
			throw_errno(errno, "fcntl");
}

Outcome run(std::string_view input, std::vector<std::string> args)
{
	Child::Wiring wiring;
	wiring.args = std::move(args);
	Child child(wiring);
	child.write_in(input);
	return child.finish();
}
