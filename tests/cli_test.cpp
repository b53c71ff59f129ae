// Black-box tests: the program is run as a separate process with its
// standard streams captured, as a user or a script would run it.

#include "child.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const std::string prompt = "Enter the three sides: ";
const std::string yes = "The side lengths satisfy the triangle inequality.";
const std::string no = "A triangle is not possible with such side lengths.";
const std::string name = "triangle_validity_by_sides: ";
const std::string out_of_range = "out of range (-2147483648 to 2147483647)";

// An open file holding BYTES, positioned at its start: input that, unlike a
// pipe, is read in full buffers and can be shared with a later reader.
class InputFile {
public:
	explicit InputFile(std::string_view bytes)
	    : fd_(memfd_create("input", MFD_CLOEXEC))
	{
		if (fd_ < 0 ||
		    write(fd_, bytes.data(), bytes.size()) !=
		        static_cast<ssize_t>(bytes.size()) ||
		    lseek(fd_, 0, SEEK_SET) != 0)
			throw std::runtime_error("cannot make the input file");
	}
	~InputFile() { close(fd_); }
	InputFile(const InputFile &) = delete;
	InputFile &operator=(const InputFile &) = delete;

	[[nodiscard]] int fd() const { return fd_; }
	[[nodiscard]] off_t offset() const { return lseek(fd_, 0, SEEK_CUR); }

private:
	int fd_;
};

Outcome run_on_file(const InputFile &file)
{
	Child::Wiring wiring;
	wiring.in = file.fd();
	Child child(wiring);
	return child.finish();
}

void expect_verdict(const Outcome &got, const std::string &verdict)
{
	EXPECT_EQ(got.out, prompt + verdict);
	EXPECT_EQ(got.err, "");
	EXPECT_EQ(got.status, 0);
}

void expect_error(const Outcome &got, const std::string &message)
{
	EXPECT_EQ(got.out, prompt);
	EXPECT_EQ(got.err, name + message + "\n");
	EXPECT_EQ(got.status, 1);
}

struct Case {
	std::string input;
	std::string expected; // the verdict, or the error message
};

void PrintTo(const Case &c, std::ostream *os)
{
	*os << testing::PrintToString(c.input.substr(0, 60));
}

class Verdict : public testing::TestWithParam<Case> {};

TEST_P(Verdict, IsWrittenRightAfterThePrompt)
{
	expect_verdict(run(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Triangles, Verdict,
    testing::Values(Case{"3 4 5\n", yes}, Case{"5 3 4\n", yes},
                    Case{"1 2 3\n", yes}, // a side equal to the sum passes
                    Case{"1 2 4\n", no}, Case{"2 4 1\n", no},
                    Case{"4 1 2\n", no}, Case{"0 0 0\n", yes},
                    Case{"0 7 7\n", yes}, Case{"-1 5 5\n", no},
                    Case{"12 5 6\n", no}, Case{"100 60 50\n", yes}));

// Sums of two sides overflow int here; wrapped sums give the other verdict.
INSTANTIATE_TEST_SUITE_P(
    IntBounds, Verdict,
    testing::Values(Case{"2147483647 2147483647 2147483647", yes},
                    Case{"2147483647 2147483647 1", yes},
                    Case{"2147483647 1 2147483647", yes},
                    Case{"-2147483648 -2147483648 0", no},
                    Case{"-2147483648 -2147483648 -2147483648", no}));

INSTANTIATE_TEST_SUITE_P(
    ReadingRules, Verdict,
    testing::Values(Case{"3\n4\n5\n", yes}, Case{"+3 +4 +5", yes},
                    Case{"3+4+5", yes}, Case{"3-4-5", no},
                    Case{"\v\f\r\t 3\r\n4\f\f5", yes},
                    Case{"3 4 5 99", yes}, // 99 is never read
                    Case{"3 4 5x,", yes},  // nor what ends the third side
                    Case{"3 4 5", yes},    // input may end at the last digit
                    Case{"-0 +0 0", yes},
                    Case{"00000000000000000000007 7 7", yes},
                    Case{"-00000000000000000002147483648 -1 0", no},
                    Case{"1 1 1 " + std::string(1 << 20, 'x'), yes},
                    Case{std::string(1 << 20, ' ') + "5 3 4", yes},
                    Case{std::string(1 << 20, '0') + "5 3 4", yes}));

class BadInput : public testing::TestWithParam<Case> {};

TEST_P(BadInput, WritesOnlyThePromptAndOneLineOnStandardError)
{
	expect_error(run(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ended, BadInput,
                         testing::Values(Case{"", "side 1: input ended"},
                                         Case{" \n\t\r", "side 1: input ended"},
                                         Case{"3", "side 2: input ended"},
                                         Case{"3 4", "side 3: input ended"},
                                         Case{"3 4 \n",
                                              "side 3: input ended"}));

// Only the end of input tells that a lone sign has no digits after it.
INSTANTIATE_TEST_SUITE_P(SignThenEnd, BadInput,
                         testing::Values(Case{"3 4 -",
                                              "side 3: not a whole number: "
                                              "'-'"}));

// A side that is rejected for what it holds, not for the end of input.  The
// message quotes the text found in its place, up to white space.
class RejectedSide : public BadInput {};

TEST_P(RejectedSide, WritesOnlyThePromptAndOneLineOnStandardError)
{
	expect_error(run(GetParam().input), GetParam().expected);
}

// The text is in what has been read already, so the program must not wait
// for the input to end, nor for more of it, to write the message.
TEST_P(RejectedSide, IsReportedWhileTheInputStaysOpen)
{
	Child child;
	child.write_in(GetParam().input);
	expect_error(child.wait(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    NotWhole, RejectedSide,
    testing::Values(Case{"x 4 5", "side 1: not a whole number: 'x'"},
                    Case{"3,4,5", "side 2: not a whole number: ',4,5'"},
                    Case{"3 4 five", "side 3: not a whole number: 'five'"},
                    Case{"3.5 4 5", "side 2: not a whole number: '.5'"},
                    Case{"- 5 3 4", "side 1: not a whole number: '-'"},
                    Case{"+-3 4 5", "side 1: not a whole number: '+-3'"},
                    Case{"3 + 4 5", "side 2: not a whole number: '+'"},
                    Case{"3 4\tabc\tdef", "side 3: not a whole number: 'abc'"},
                    Case{std::string("\0 4 5", 5),
                         "side 1: not a whole number: '\\000'"}));

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, RejectedSide,
    testing::Values(
        Case{"2147483648 1 1", "side 1: " + out_of_range + ": '2147483648'"},
        Case{"1 -2147483649 1", "side 2: " + out_of_range + ": '-2147483649'"},
        Case{"1 1 99999999999", "side 3: " + out_of_range + ": '99999999999'"},
        Case{"1 1 4294967298", "side 3: " + out_of_range + ": '4294967298'"},
        Case{"1 1 0000000000002147483648",
             "side 3: " + out_of_range + ": '0000000000002147483648'"},
        Case{"+2147483648 1 1", "side 1: " + out_of_range + ": '+2147483648'"},
        Case{"1 1 2147483648x\n",
             "side 3: " + out_of_range + ": '2147483648x'"}));

// What is shown is always one line of printable text, never the input's
// control bytes, and never more than 32 bytes of it.
INSTANTIATE_TEST_SUITE_P(
    Quoting, RejectedSide,
    testing::Values(
        Case{"3 \x1b]0;owned\x07 5",
             "side 2: not a whole number: '\\033]0;owned\\a'"},
        Case{"3 a\x01"
             "b\\c'd\x7f\xc3\xa9 5",
             "side 2: not a whole number: 'a\\001b\\\\c\\'d\\177\\303\\251'"},
        Case{"3 " + std::string(32, 'x') + " 5",
             "side 2: not a whole number: '" + std::string(32, 'x') + "'"},
        Case{"3 " + std::string(33, 'x') + " 5",
             "side 2: not a whole number: '" + std::string(32, 'x') + "...'"},
        Case{"1 1 " + std::string(30, '9'),
             "side 3: " + out_of_range + ": '" + std::string(30, '9') + "'"},
        Case{"1 1 -" + std::string(40, '9'), "side 3: " + out_of_range +
                                                 ": '-" + std::string(31, '9') +
                                                 "...'"}));

TEST(Arguments, AreIgnored)
{
	expect_verdict(run("3 4 5\n", {"--help"}), yes);
	expect_verdict(run("1 2 4\n", {"-x", "3", "4", "5"}), no);
}

// Input read in full buffers: a side that straddles the end of one read
// and the start of the next must come out whole.
TEST(FileInput, SidesAcrossReadBoundaries)
{
	const std::size_t pads[] = {4095,   4096,   4097,   65535,
	                            65536,  131070, 131071, 131072,
	                            262142, 262143, 262144};
	for (std::size_t pad : pads) {
		for (char filler : {' ', '0'}) {
			SCOPED_TRACE(testing::Message()
			             << pad << " of '" << filler << "'");
			// Split anywhere, 100 reads as 10 and 0 or 1 and 00.
			InputFile file(std::string(pad, filler) +
			               "100 60 50 more");
			expect_verdict(run_on_file(file), yes);
		}
	}
}

// What the program has not taken, on any path, stays in a shared file for
// the next reader: after a verdict, what follows the third side; after a
// rejected side, that side's text; after the end of input, nothing.
struct OffsetCase {
	std::string input;
	off_t offset; // where the next reader starts
	std::string out;
	std::string err;
};

void PrintTo(const OffsetCase &c, std::ostream *os)
{
	*os << testing::PrintToString(c.input.substr(0, 60));
}

class LeftForTheNextReader : public testing::TestWithParam<OffsetCase> {};

TEST_P(LeftForTheNextReader, FileOffsetAfterTheRun)
{
	const OffsetCase &c = GetParam();
	InputFile file(c.input);
	Outcome got = run_on_file(file);
	EXPECT_EQ(got.out, c.out);
	EXPECT_EQ(got.err, c.err);
	EXPECT_EQ(file.offset(), c.offset);
}

// The program reads its input this many bytes at a time.
constexpr std::size_t read_size = std::size_t{128} * 1024;
const std::string rejected = name + "side 1: " + out_of_range + ": '";

INSTANTIATE_TEST_SUITE_P(
    Offsets, LeftForTheNextReader,
    testing::Values(
        OffsetCase{"3 4 5\nrest of the file\n", 5, prompt + yes, ""},
        OffsetCase{"3 x rest", 2, prompt,
                   name + "side 2: not a whole number: 'x'\n"},
        OffsetCase{"3 4 five", 4, prompt,
                   name + "side 3: not a whole number: 'five'\n"},
        OffsetCase{"1 1 99999999999 z", 4, prompt,
                   name + "side 3: " + out_of_range + ": '99999999999'\n"},
        OffsetCase{"3 4", 3, prompt, name + "side 3: input ended\n"},
        OffsetCase{"3 4 \n", 5, prompt, name + "side 3: input ended\n"},
        // A rejected side that began one or more reads before the one
        // where it failed: still given back whole, and quoted from its
        // start.
        OffsetCase{std::string(read_size - 1, ' ') + "12345678901 2 3",
                   read_size - 1, prompt, rejected + "12345678901'\n"},
        OffsetCase{std::string(3 * read_size, '0') + "5000000000 1 1", 0,
                   prompt, rejected + std::string(32, '0') + "...'\n"}));

TEST(Interactive, PromptComesFirstAndVerdictBeforeInputEnds)
{
	Child child;
	EXPECT_EQ(child.read_out(prompt.size()), prompt);
	child.write_in("3 4 5\n");
	// The input stays open: a program that waits for its end hangs here.
	EXPECT_EQ(child.read_out(prompt.size() + yes.size()), prompt + yes);
	Outcome got = child.finish();
	expect_verdict(got, yes);
}

TEST(Interactive, InputOneByteAtATime)
{
	Child child;
	for (char c : std::string_view(" +100\t\n 60\r\n50\v\n")) {
		child.write_in(std::string(1, c));
		// Lets each byte arrive in a read of its own.
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	expect_verdict(child.finish(), yes);
}

// A caller may leave its pipes in non-blocking mode.  A slow writer or a
// slow reader at the other end then delays the run, and must not fail it.
TEST(NonBlocking, InputWrittenLate)
{
	Child::Wiring wiring;
	wiring.nonblocking_in = true;
	Child child(wiring);
	EXPECT_EQ(child.read_out(prompt.size()), prompt);
	std::this_thread::sleep_for(std::chrono::milliseconds(200));
	child.write_in("3 4 5\n");
	expect_verdict(child.finish(), yes);
}

TEST(NonBlocking, OutputFullAtStartAndDrainedLate)
{
	int ends[2];
	ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
	std::string filler;
	char chunk[4096] = {};
	ssize_t n = 0;
	while ((n = write(ends[1], chunk, sizeof chunk)) > 0)
		filler.append(chunk, static_cast<std::size_t>(n));
	ASSERT_EQ(errno, EAGAIN);

	Child::Wiring wiring;
	wiring.out = ends[1];
	Child child(wiring);
	close(ends[1]);
	std::this_thread::sleep_for(std::chrono::milliseconds(200));
	std::string got;
	auto drain = [&] {
		char buf[4096];
		ssize_t m = 0;
		while ((m = read(ends[0], buf, sizeof buf)) > 0)
			got.append(buf, static_cast<std::size_t>(m));
	};
	drain();
	child.write_in("3 4 5\n");
	Outcome outcome = child.finish();
	drain();
	close(ends[0]);
	EXPECT_EQ(got, filler + prompt + yes);
	EXPECT_EQ(outcome.err, "");
	EXPECT_EQ(outcome.status, 0);
}

// One triangle a run from one file, by the shell loop the manual shows:
// each run leaves the rest of the file to the next, and the loop stops at
// the end of the file or at the first bad line.
struct LoopCase {
	std::string input;
	std::string out;
	std::string err;
};

void PrintTo(const LoopCase &c, std::ostream *os)
{
	*os << testing::PrintToString(c.input);
}

class ManyTriangles : public testing::TestWithParam<LoopCase> {};

TEST_P(ManyTriangles, ShellLoopOverOneFile)
{
	InputFile triangles(GetParam().input);
	Child::Wiring wiring;
	wiring.command = "/bin/sh";
	wiring.args = {"-c", "{ while \"$0\"; do echo; done; }",
	               program_path()};
	wiring.in = triangles.fd();
	Child shell(wiring);
	Outcome got = shell.finish();
	EXPECT_EQ(got.out, GetParam().out);
	EXPECT_EQ(got.err, GetParam().err);
	EXPECT_EQ(got.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Loop, ManyTriangles,
    testing::Values(LoopCase{"3 4 5\n1 2 4\n5\t3\t4\n",
                             prompt + yes + "\n" + prompt + no + "\n" + prompt +
                                 yes + "\n" + prompt,
                             name + "side 1: input ended\n"},
                    LoopCase{"3 4 5\n1 two 4\n5 3 4\n",
                             prompt + yes + "\n" + prompt,
                             name + "side 2: not a whole number: 'two'\n"}));

int open_or_throw(const char *path, int flags)
{
	int fd = open(path, flags | O_CLOEXEC);
	if (fd < 0)
		throw std::runtime_error(std::string("cannot open ") + path);
	return fd;
}

struct StreamFailure {
	const char *name;
	const char *in_path;  // nullptr: a pipe
	const char *out_path; // nullptr: a pipe
	bool close_in;
	bool close_out;
	std::string expected_out;
	std::string message;
};

void PrintTo(const StreamFailure &c, std::ostream *os)
{
	*os << c.name;
}

class Streams : public testing::TestWithParam<StreamFailure> {};

TEST_P(Streams, FailureIsReportedWithTheSystemsReason)
{
	const StreamFailure &c = GetParam();
	Child::Wiring wiring;
	int in_fd = -1;
	int out_fd = -1;
	if (c.in_path != nullptr)
		wiring.in = in_fd = open_or_throw(c.in_path, O_RDONLY);
	if (c.out_path != nullptr)
		wiring.out = out_fd = open_or_throw(c.out_path, O_WRONLY);
	if (c.close_in)
		wiring.in = Child::closed;
	if (c.close_out)
		wiring.out = Child::closed;
	Child child(wiring);
	child.write_in("3 4 5\n");
	Outcome got = child.finish();
	for (int fd : {in_fd, out_fd})
		if (fd >= 0)
			close(fd);
	EXPECT_EQ(got.out, c.expected_out);
	EXPECT_EQ(got.err, name + c.message + "\n");
	EXPECT_EQ(got.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    ReadAndWrite, Streams,
    testing::Values(
        StreamFailure{"StdinIsADirectory", "/", nullptr, false, false, prompt,
                      "cannot read standard input: Is a directory"},
        StreamFailure{"StdinClosed", nullptr, nullptr, true, false, prompt,
                      "cannot read standard input: Bad file descriptor"},
        StreamFailure{"StdoutIsFull", nullptr, "/dev/full", false, false, "",
                      "cannot write standard output: No space left on device"},
        StreamFailure{"StdoutClosed", nullptr, nullptr, false, true, "",
                      "cannot write standard output: Bad file descriptor"}),
    [](const auto &test) { return std::string(test.param.name); });

// As with other tools, a pipe whose reader has gone ends the program with
// SIGPIPE, without a message.
TEST(Streams, ReaderGoneEndsTheProgramWithSigpipe)
{
	int ends[2];
	ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
	close(ends[0]);
	Child::Wiring wiring;
	wiring.out = ends[1];
	Child child(wiring);
	close(ends[1]);
	Outcome got = child.finish();
	EXPECT_EQ(got.err, "");
	EXPECT_EQ(got.status, 128 + SIGPIPE);
}

// Random inputs, read both by the program and by the C library's own
// sscanf("%d %d %d"), which decides what the three sides are.
std::string random_input(std::mt19937 &rng)
{
	auto pick = [&rng](std::string_view from) {
		return from[std::uniform_int_distribution<std::size_t>(
		    0, from.size() - 1)(rng)];
	};
	auto chance = [&rng](int percent) {
		return std::uniform_int_distribution<int>(0, 99)(rng) < percent;
	};
	auto number = [&rng, &chance]() -> std::int64_t {
		if (chance(70))
			return std::uniform_int_distribution<int>(-1, 20)(rng);
		if (chance(50))
			return std::uniform_int_distribution<int>(
			    INT32_MIN, INT32_MAX)(rng);
		// Near either bound, where sums of two sides overflow int.
		int near = std::uniform_int_distribution<int>(0, 3)(rng);
		return chance(50) ? INT32_MAX - near : INT32_MIN + near;
	};

	std::string text;
	int tokens = std::uniform_int_distribution<int>(0, 5)(rng);
	for (int i = 0; i < tokens; ++i) {
		while (chance(60))
			text += pick(" \t\n\v\f\r");
		if (chance(85)) {
			std::int64_t value = number();
			std::string token;
			if (value >= 0 && chance(20))
				token += pick("+-");
			while (chance(15))
				token += '0';
			token += std::to_string(value);
			// Digits next to digits would join into one number,
			// perhaps beyond int.
			auto digit = [](char c) {
				return c >= '0' && c <= '9';
			};
			if (!text.empty() && digit(text.back()) &&
			    digit(token.front()))
				text += pick(" \t\n\v\f\r");
			text += token;
		} else if (chance(50)) {
			text += pick("+-");
		} else {
			text += pick("abcxyzAZ,.;:!#%&*()[]<>/|'\"`~_=?@$^");
		}
	}
	return text;
}

class Differential : public testing::TestWithParam<unsigned> {};

TEST_P(Differential, AgreesWithTheCLibrarysReading)
{
	std::mt19937 rng(20261215 + GetParam());
	for (int i = 0; i < 250; ++i) {
		std::string text = random_input(rng);
		SCOPED_TRACE(testing::PrintToString(text));
		int side1 = 0;
		int side2 = 0;
		int side3 = 0;
		// The C library's reading is the reference here.
		// NOLINTNEXTLINE(cert-err34-c)
		int read = std::max(0, std::sscanf(text.c_str(), "%d %d %d",
		                                   &side1, &side2, &side3));
		Outcome got = run(text);
		if (read == 3) {
			std::int64_t a = side1;
			std::int64_t b = side2;
			std::int64_t c = side3;
			bool ok = a + b >= c && a + c >= b && b + c >= a;
			expect_verdict(got, ok ? yes : no);
		} else {
			std::string side =
			    "side " + std::to_string(read + 1) + ": ";
			EXPECT_TRUE(got.err == name + side + "input ended\n" ||
			            got.err.starts_with(
			                name + side + "not a whole number: '"))
			    << got.err;
			EXPECT_EQ(got.out, prompt);
			EXPECT_EQ(got.status, 1);
		}
		if (HasFailure())
			return;
	}
}

// Shards, so that CTest can run them side by side.
INSTANTIATE_TEST_SUITE_P(Seeds, Differential, testing::Range(0U, 8U));

} // namespace
