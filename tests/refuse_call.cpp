// refuse_call CALL PROGRAM [ARG...]: runs PROGRAM with one system call made
// to answer as the kernel sometimes does, which no file or pipe can bring
// about on demand:
//
//   poll   poll(2) and ppoll(2) fail with EINVAL, which glibc and musl
//          word alike
//   write  write(2) on standard output returns 0, as a full disk's does
//          under Windows' C runtime
//
// A seccomp filter, which outlives the exec, makes the kernel answer so.  It
// knows x86-64's calls and, for the i386 programs that an x86-64 kernel runs
// itself, i386's; any other call, or machine, passes untouched.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The calls' numbers on one machine; -1 where it has no such call.
struct Calls {
	std::uint32_t arch;
	int write;
	int poll;
	int ppoll;
	int ppoll_time64;
};

// From the kernel's syscall tables (arch/x86/entry/syscalls), which a
// build for x86-64 cannot take from one header for both machines.
constexpr Calls x86_64{AUDIT_ARCH_X86_64, 1, 7, 271, -1};
constexpr Calls i386{AUDIT_ARCH_I386, 4, 168, 309, 414};

sock_filter load(std::uint32_t offset)
{
	return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset);
}

// Goes on IF_EQUAL or IF_NOT instructions later, as the loaded word is
// VALUE or not.
sock_filter jump(std::uint32_t value, std::size_t if_equal, std::size_t if_not)
{
	return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value,
	                static_cast<std::uint8_t>(if_equal),
	                static_cast<std::uint8_t>(if_not));
}

sock_filter answer(std::uint32_t action)
{
	return BPF_STMT(BPF_RET | BPF_K, action);
}

constexpr std::uint32_t nr = offsetof(seccomp_data, nr);
constexpr std::uint32_t arch = offsetof(seccomp_data, arch);
constexpr std::uint32_t first_arg = offsetof(seccomp_data, args);

// Appends to FILTER the rules for one machine: with the call's number
// loaded, each listed call goes to the refusal, the rest are allowed.
void add_machine(std::vector<sock_filter> &filter, const Calls &calls,
                 bool refuse_write)
{
	std::vector<int> numbers;
	if (refuse_write)
		numbers = {calls.write};
	else
		numbers = {calls.poll, calls.ppoll, calls.ppoll_time64};
	std::erase(numbers, -1);
	// The refusal: write(2) only on descriptor 1, with 0; poll with
	// EINVAL.
	std::vector<sock_filter> refusal;
	if (refuse_write)
		refusal = {load(first_arg), jump(1, 1, 0),
		           answer(SECCOMP_RET_ALLOW),
		           answer(SECCOMP_RET_ERRNO | 0)};
	else
		refusal = {answer(SECCOMP_RET_ERRNO | EINVAL)};
	// Skips the rest of this machine's rules unless the arch is its own.
	filter.push_back(load(arch));
	filter.push_back(
	    jump(calls.arch, 0, numbers.size() + 2 + refusal.size()));
	filter.push_back(load(nr));
	for (std::size_t i = 0; i < numbers.size(); ++i)
		filter.push_back(jump(static_cast<std::uint32_t>(numbers[i]),
		                      numbers.size() - i, 0));
	filter.push_back(answer(SECCOMP_RET_ALLOW));
	filter.insert(filter.end(), refusal.begin(), refusal.end());
}

} // namespace

int main(int argc, char **argv)
{
	if (argc < 3 || (std::string_view(argv[1]) != "poll" &&
	                 std::string_view(argv[1]) != "write")) {
		(void)std::fputs(
		    "usage: refuse_call poll|write PROGRAM [ARG...]\n", stderr);
		return 2;
	}
	const bool refuse_write = std::string_view(argv[1]) == "write";
	std::vector<sock_filter> filter;
	add_machine(filter, x86_64, refuse_write);
	add_machine(filter, i386, refuse_write);
	filter.push_back(answer(SECCOMP_RET_ALLOW));

	sock_fprog program{.len = static_cast<unsigned short>(filter.size()),
	                   .filter = filter.data()};
	// Without privileges, a filter needs no_new_privs first.
	if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
	    prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
		(void)std::fprintf(stderr, "refuse_call: seccomp: %s\n",
		                   std::strerror(errno));
		return 2;
	}
	execvp(argv[2], argv + 2);
	(void)std::fprintf(stderr, "refuse_call: %s: %s\n", argv[2],
	                   std::strerror(errno));
	return 2;
}
