// spawn_bench RUNS INPUT PROGRAM...: runs each PROGRAM RUNS times, round-robin
// so that drift in the machine's speed falls on all alike, on INPUT with
// output to /dev/null, and prints a line each: path, mean and median wall time
// of a run in microseconds.  Not hyperfine: it cannot redirect input without a
// shell, whose start-up would dwarf a run this short.  No peak memory: a child
// of posix_spawn inherits this process's high-water mark.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ratio>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Takes the error, since posix_spawn returns it instead of setting errno.
[[noreturn]] void die(const std::string &what, int error)
{
	(void)std::fprintf(stderr, "spawn_bench: %s: %s\n", what.c_str(),
	                   std::strerror(error));
	std::exit(1);
}

double run_once(const char *program, const char *input, int devnull)
{
	int in = open(input, O_RDONLY | O_CLOEXEC);
	if (in < 0)
		die(input, errno);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
	posix_spawn_file_actions_adddup2(&actions, devnull, STDOUT_FILENO);
	char *argv[] = {const_cast<char *>(program), nullptr};

	auto start = std::chrono::steady_clock::now();
	pid_t pid = 0;
	if (int rc =
	        posix_spawn(&pid, program, &actions, nullptr, argv, environ))
		die(program, rc);
	int status = 0;
	if (waitpid(pid, &status, 0) < 0)
		die("waitpid", errno);
	auto stop = std::chrono::steady_clock::now();

	posix_spawn_file_actions_destroy(&actions);
	close(in);
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
		(void)std::fprintf(stderr, "spawn_bench: %s failed\n", program);
		std::exit(1);
	}
	return std::chrono::duration<double, std::micro>(stop - start).count();
}

} // namespace

int main(int argc, char **argv)
{
	if (argc < 4) {
		(void)std::fprintf(
		    stderr, "usage: spawn_bench RUNS INPUT PROGRAM...\n");
		return 2;
	}
	int runs = 0;
	std::string_view runs_arg = argv[1];
	auto [end, error] = std::from_chars(
	    runs_arg.data(), runs_arg.data() + runs_arg.size(), runs);
	if (error != std::errc() || end != runs_arg.data() + runs_arg.size() ||
	    runs < 1) {
		(void)std::fprintf(
		    stderr, "spawn_bench: RUNS: not a positive number\n");
		return 2;
	}
	const char *input = argv[2];
	int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
	if (devnull < 0)
		die("/dev/null", errno);

	auto count = static_cast<std::size_t>(argc - 3);
	std::vector<std::vector<double>> times(count);
	for (std::size_t i = 0; i < count; ++i) // warm the page cache
		run_once(argv[3 + i], input, devnull);
	for (int r = 0; r < runs; ++r) {
		for (std::size_t i = 0; i < count; ++i) {
			times[i].push_back(
			    run_once(argv[3 + i], input, devnull));
		}
	}
	for (std::size_t i = 0; i < count; ++i) {
		std::vector<double> &t = times[i];
		std::ranges::sort(t);
		double sum = 0;
		for (double x : t)
			sum += x;
		(void)std::printf("%s\t%.1f\t%.1f\n", argv[3 + i],
		                  sum / static_cast<double>(t.size()),
		                  t[t.size() / 2]);
	}
	return 0;
}
