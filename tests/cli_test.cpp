// Black-box tests: the program is run as a separate process with its
// standard streams captured, as a user or a script would run it.

#include "black_box.hpp"
#include "child.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// How many bytes the program asks for in each read of standard input: the
// cases below place sides across those reads.  Pipes.AQuoteEndsWhereAReadEnds
// fails when the program's own value is another.
constexpr std::size_t read_size = std::size_t{128} * 1024;

const std::string out_of_range = "out of range (-2147483648 to 2147483647)";

std::string repeat(std::string_view text, std::size_t times)
{
	std::string repeated;
	for (std::size_t i = 0; i < times; ++i)
		repeated += text;
	return repeated;
}

// An open file holding BYTES, positioned at its start: input that, unlike a
// pipe, is read in full buffers and can be shared with a later reader.  It
// has no name, so nothing is left behind.
class InputFile {
public:
	explicit InputFile(std::string_view bytes) : fd_(unnamed_file())
	{
		if (write(fd_, bytes.data(), bytes.size()) !=
		        static_cast<ssize_t>(bytes.size()) ||
		    lseek(fd_, 0, SEEK_SET) != 0) {
			close(fd_);
			throw std::runtime_error("cannot write the input file");
		}
	}
	~InputFile() { close(fd_); }
	InputFile(const InputFile &) = delete;
	InputFile &operator=(const InputFile &) = delete;

	[[nodiscard]] int fd() const { return fd_; }
	[[nodiscard]] off_t offset() const { return lseek(fd_, 0, SEEK_CUR); }

private:
	// A new file in TMPDIR, else /tmp, unlinked at once.
	static int unnamed_file()
	{
		const char *dir = std::getenv("TMPDIR");
		std::string path =
		    dir != nullptr && *dir != '\0' ? dir : "/tmp";
		path += "/triangle-input-XXXXXX";
		int fd = mkstemp(path.data());
		if (fd < 0)
			throw std::runtime_error("cannot make " + path);
		unlink(path.c_str());
		if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
			close(fd);
			throw std::runtime_error("cannot set FD_CLOEXEC");
		}
		return fd;
	}

	int fd_;
};

Outcome run_on_file(const InputFile &file)
{
	Child::Wiring wiring;
	wiring.in = file.fd();
	Child child(wiring);
	return child.finish();
}

// While it lives, processes started take a limit on the size of the files
// they write, and ignore SIGXFSZ, so that a write past it fails with EFBIG.
class FileSizeLimit {
public:
	explicit FileSizeLimit(rlim_t bytes)
	{
		if (getrlimit(RLIMIT_FSIZE, &old_) != 0)
			throw std::runtime_error("cannot get RLIMIT_FSIZE");
		const rlimit limit{.rlim_cur = bytes,
		                   .rlim_max = old_.rlim_max};
		if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
			throw std::runtime_error("cannot set RLIMIT_FSIZE");
		old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
	}
	~FileSizeLimit()
	{
		setrlimit(RLIMIT_FSIZE, &old_);
		static_cast<void>(std::signal(SIGXFSZ, old_handler_));
	}
	FileSizeLimit(const FileSizeLimit &) = delete;
	FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
	rlimit old_{};
	void (*old_handler_)(int) = SIG_DFL;
};

// Long input in a test's name: a leading run of one byte as its count,
// then the start of the rest.
// TEXT as a C string, with semicolons and brackets escaped too: CMake
// before 3.19 loses every test listed after a test whose parameter, as
// GoogleTest prints it, holds one.
std::string printed(const std::string &text)
{
	std::string out;
	for (char c : testing::PrintToString(text)) {
		if (c == ';')
			out += "\\x3B";
		else if (c == '[')
			out += "\\x5B";
		else if (c == ']')
			out += "\\x5D";
		else
			out += c;
	}
	return out;
}

void print_input(const std::string &input, std::ostream *os)
{
	std::size_t run = input.find_first_not_of(input.substr(0, 1));
	run = std::min(run, input.size());
	if (run >= 16)
		*os << run << " x " << printed(input.substr(0, 1)) << " then ";
	else
		run = 0;
	*os << printed(input.substr(run, 60));
}

struct Case {
	std::string input;
	std::string expected; // the verdict, or the error message
};

void PrintTo(const Case &c, std::ostream *os)
{
	print_input(c.input, os);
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

// Runs of white space and of leading zeros, skipped in blocks.
const std::string blank_run(40, ' ');
const std::string zero_run(40, '0');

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
                    Case{std::string(1 << 20, '0') + "5 3 4", yes},
                    Case{blank_run + "+3" + blank_run + "4 5", yes},
                    Case{blank_run + "-3" + blank_run + "4 5", no},
                    Case{zero_run + "9" + blank_run + "4 5", yes},
                    Case{zero_run + "+4" + blank_run + "4", yes})); // 0 +4 4

// Every byte value right after a run of white space, and right after
// leading zeros, read as the rules say.  What follows the byte makes each
// outcome tell the byte's part: a byte wrongly taken into the run, or a run
// cut short at a byte of its own, gives another outcome.
enum class Expected { satisfied, not_possible, not_whole };

bool is_white_space(unsigned char byte)
{
	return std::string_view(" \t\n\v\f\r").find(static_cast<char>(byte)) !=
	       std::string_view::npos;
}

bool is_digit(unsigned char byte)
{
	return byte >= '0' && byte <= '9';
}

struct ByteAfterARun {
	const char *name;
	std::string run;
	std::string after;
	std::string side; // the side that a byte outside the rules stops
	Expected (*expected)(unsigned char byte);
};

void PrintTo(const ByteAfterARun &c, std::ostream *os)
{
	*os << c.name;
}

class EveryByte : public testing::TestWithParam<ByteAfterARun> {};

TEST_P(EveryByte, IsReadAsTheRulesSay)
{
	const ByteAfterARun &c = GetParam();
	for (int value = 0; value < 256; ++value) {
		const auto byte = static_cast<unsigned char>(value);
		SCOPED_TRACE(testing::Message() << "byte " << value);
		Outcome got = run(c.run + static_cast<char>(byte) + c.after);
		switch (c.expected(byte)) {
		case Expected::satisfied:
			expect_verdict(got, yes);
			break;
		case Expected::not_possible:
			expect_verdict(got, no);
			break;
		case Expected::not_whole:
			EXPECT_EQ(got.out, prompt);
			EXPECT_TRUE(got.err.starts_with(
			    name + c.side + ": not a whole number: '"))
			    << got.err;
			EXPECT_EQ(got.status, 1);
			break;
		}
		if (HasFailure())
			return;
	}
}

// Then "2 2 3".  After white space, '+' or '0' the sides are 2 2 3, which
// hold; after '-' or another digit, -2 or 12 to 92 and then 2 3, which do
// not.
Expected after_white_space(unsigned char byte)
{
	if (is_white_space(byte) || byte == '+' || byte == '0')
		return Expected::satisfied;
	if (byte == '-' || is_digit(byte))
		return Expected::not_possible;
	return Expected::not_whole;
}

// Then "5 9 5".  After a '0' the sides are 5 9 5, which hold; after white
// space or a sign, 0 and then 5 or -5 and 9; after another digit, 15 to 95
// and then 9 5; none of these hold.
Expected after_zeros(unsigned char byte)
{
	if (byte == '0')
		return Expected::satisfied;
	if (is_white_space(byte) || byte == '+' || byte == '-' ||
	    is_digit(byte))
		return Expected::not_possible;
	return Expected::not_whole;
}

const std::string mixed_white_space =
    std::string(7, ' ') + "\t\n\v\f\r" + std::string(7, '\t') + "\r\n";

INSTANTIATE_TEST_SUITE_P(
    Runs, EveryByte,
    testing::Values(ByteAfterARun{"WhiteSpace", mixed_white_space, "2 2 3",
                                  "side 1", after_white_space},
                    ByteAfterARun{"LeadingZeros", zero_run, "5 9 5", "side 2",
                                  after_zeros}),
    [](const auto &test) { return std::string(test.param.name); });

// Input that does not start with three whole numbers, and whether only its
// end shows that: a side that is missing, or a lone sign with no digits.
struct BadCase {
	// Implicit, so that a table of Cases is a table of BadCases.
	BadCase(Case c, bool at_end = false)
	    : input(std::move(c.input)), expected(std::move(c.expected)),
	      needs_end(at_end)
	{
	}
	std::string input;
	std::string expected; // the message
	bool needs_end;
};

void PrintTo(const BadCase &c, std::ostream *os)
{
	print_input(c.input, os);
}

BadCase at_end(std::string input, std::string expected)
{
	return {{.input = std::move(input), .expected = std::move(expected)},
	        true};
}

class BadInput : public testing::TestWithParam<BadCase> {};

// A side rejected for what it holds is in what has been read already, so
// the program must not wait for the input to end, nor for more of it, to
// write the message.
TEST_P(BadInput, WritesOnlyThePromptAndOneLineOnStandardError)
{
	Child child;
	child.write_in(GetParam().input);
	if (GetParam().needs_end)
		child.close_in();
	expect_error(child.wait(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ended, BadInput,
    testing::Values(at_end("", "side 1: input ended"),
                    at_end(" \n\t\r", "side 1: input ended"),
                    at_end("3", "side 2: input ended"),
                    at_end("3 4", "side 3: input ended"),
                    at_end("3 4 \n", "side 3: input ended"),
                    at_end("3 4 -", "side 3: not a whole number: '-'")));

// Sides rejected for what they hold.  The message quotes the text found in
// their place, up to white space.

INSTANTIATE_TEST_SUITE_P(
    NotWhole, BadInput,
    testing::Values(Case{"x 4 5", "side 1: not a whole number: 'x'"},
                    Case{"3,4,5", "side 2: not a whole number: ',4,5'"},
                    Case{"3 4 five", "side 3: not a whole number: 'five'"},
                    Case{"3.5 4 5", "side 2: not a whole number: '.5'"},
                    Case{"- 5 3 4", "side 1: not a whole number: '-'"},
                    Case{"+-3 4 5", "side 1: not a whole number: '+-3'"},
                    Case{"3 + 4 5", "side 2: not a whole number: '+'"},
                    Case{"3 4\tabc\tdef", "side 3: not a whole number: 'abc'"},
                    Case{std::string("\0 4 5", 5),
                         "side 1: not a whole number: '\\000'"},
                    // A tab, a blank and a zero in the low seven bits; the
                    // high bit makes them none of those.
                    Case{blank_run + "\x89" + blank_run + "4 5",
                         "side 1: not a whole number: '\\211'"},
                    Case{blank_run + "\xA0" + blank_run + "4 5",
                         "side 1: not a whole number: '\\240'"},
                    Case{zero_run + "\xB0" + blank_run + "4 5",
                         "side 2: not a whole number: '\\260'"}));

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, BadInput,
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
    Quoting, BadInput,
    testing::Values(
        Case{"3 \x1b]0;owned\x07 5",
             "side 2: not a whole number: '\\033]0;owned\\a'"},
        Case{"3 ab\bc 5", "side 2: not a whole number: 'ab\\bc'"},
        // The bounds of printable ASCII, shown as they are.
        Case{"3 !~ 5", "side 2: not a whole number: '!~'"},
        Case{"3 a\x01"
             "b\\c'd\x7f\xc3\xa9 5",
             "side 2: not a whole number: 'a\\001b\\\\c\\'d\\177\\303\\251'"},
        Case{"3 " + std::string(32, 'x') + " 5",
             "side 2: not a whole number: '" + std::string(32, 'x') + "'"},
        Case{"3 " + std::string(33, 'x') + " 5",
             "side 2: not a whole number: '" + std::string(32, 'x') + "...'"},
        // The longest line there is: every byte quoted is escaped.
        Case{"3 " + std::string(33, '\x01') + " 5",
             "side 2: not a whole number: '" + repeat("\\001", 32) + "...'"},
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
	print_input(c.input, os);
}

class LeftForTheNextReader : public testing::TestWithParam<OffsetCase> {};

TEST_P(LeftForTheNextReader, FileOffsetAfterTheRun)
{
	const OffsetCase &c = GetParam();
	InputFile file(c.input);
	Outcome got = run_on_file(file);
	EXPECT_EQ(got.out, c.out);
	EXPECT_EQ(got.err, c.err);
	EXPECT_EQ(got.status, c.err.empty() ? 0 : 1);
	EXPECT_EQ(file.offset(), c.offset);
}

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

// Reading a file never waits, so the text of a rejected side that runs past
// the end of a read is read on, and quoted as far as it goes, or to 32
// bytes and "...".  The side is still given back from its first byte.
OffsetCase not_whole_after(std::size_t blanks, const std::string &text,
                           const std::string &shown)
{
	return {.input = std::string(blanks, ' ') + text,
	        .offset = static_cast<off_t>(blanks),
	        .out = prompt,
	        .err = name + "side 1: not a whole number: '" + shown + "'\n"};
}

const std::string x32(32, 'x');

INSTANTIATE_TEST_SUITE_P(
    QuoteReadOn, LeftForTheNextReader,
    testing::Values(
        not_whole_after(read_size - 2, "abcdef 4 5", "abcdef"),
        not_whole_after(3 * read_size - 3, "abcdef 4 5", "abcdef"),
        not_whole_after(read_size - 2, "abcd", "abcd"), // then the end
        not_whole_after(read_size - 10, x32 + "xxxxxxxx 4 5", x32 + "..."),
        // The 33rd byte, which tells whether to cut, in the next read.
        not_whole_after(read_size - 32, x32 + " 4 5", x32),
        not_whole_after(read_size - 32, x32 + "x 4 5", x32 + "...")));

// Input read in full buffers: a side that straddles the end of one read
// and the start of the next must come out whole, and so must a run of
// blanks or zeros that fills a read or runs on into the next.  The file is
// left right after the third side, " more" unread, however many bytes a
// read kept from the one before.
OffsetCase verdict_after(std::size_t pad, char filler)
{
	return {.input = std::string(pad, filler) + "100 60 50 more",
	        .offset = static_cast<off_t>(pad) + 9,
	        .out = prompt + yes,
	        .err = ""};
}

INSTANTIATE_TEST_SUITE_P(
    AcrossReadBoundaries, LeftForTheNextReader,
    testing::Values(
        verdict_after(read_size - 3, ' '), // 100 ends the first read
        verdict_after(read_size - 3, '0'),
        verdict_after(read_size - 2, ' '), // 1 | 00
        verdict_after(read_size - 2, '0'),
        verdict_after(read_size - 1, ' '), // 10 | 0
        verdict_after(read_size - 1, '0'),
        verdict_after(read_size, ' '), // the pad ends the first read
        verdict_after(read_size, '0'),
        verdict_after(read_size + 1, ' '), // one byte into the second
        verdict_after(read_size + 1, '0'),
        verdict_after(2 * read_size - 2, ' '), // a read of pad, then 1 | 00
        verdict_after(2 * read_size - 2, '0'),
        verdict_after(2 * read_size, ' '), // two reads of pad alone
        verdict_after(2 * read_size, '0')));

// From a pipe a message quotes only what had been read, since it must not
// wait for more.  With the whole input in the pipe before the program
// starts, each read takes read_size bytes, and a quote ends where one does.
// A read of half the size would end at read_size too, but not at half.
TEST(Pipes, AQuoteEndsWhereAReadEnds)
{
	const struct {
		std::size_t blanks;
		const char *shown;
	} cases[] = {{.blanks = read_size - 3, .shown = "abc"},
	             {.blanks = read_size / 2 - 3, .shown = "abcdef"}};
	for (const auto &c : cases) {
		SCOPED_TRACE(testing::Message() << c.blanks << " blanks");
		const std::string input =
		    std::string(c.blanks, ' ') + "abcdef 4 5";
		int ends[2];
		make_pipe(ends);
#ifdef F_SETPIPE_SZ
		const bool room = fcntl(ends[1], F_SETPIPE_SZ,
		                        static_cast<int>(2 * read_size)) >=
		                      static_cast<int>(input.size()) &&
		                  write(ends[1], input.data(), input.size()) ==
		                      static_cast<ssize_t>(input.size());
#else
		const bool room = false;
#endif
		if (room) {
			Child::Wiring wiring;
			wiring.in = ends[0];
			Child child(wiring);
			expect_error(
			    child.finish(),
			    std::string("side 1: not a whole number: '") +
			        c.shown + "'");
		} else {
			ADD_FAILURE()
			    << "cannot put " << input.size()
			    << " bytes in a pipe (Linux's F_SETPIPE_SZ)";
		}
		close(ends[0]);
		close(ends[1]);
	}
}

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

// Runs SCRIPT with /bin/sh, where "$@" starts the program, on input IN.
Child::Wiring shell(const std::string &script, int in)
{
	Child::Wiring wiring;
	wiring.command = "/bin/sh";
	wiring.args = {"-c", script, "sh"};
	for (const std::string &word : program_command())
		wiring.args.push_back(word);
	wiring.in = in;
	return wiring;
}

class ManyTriangles : public testing::TestWithParam<LoopCase> {};

TEST_P(ManyTriangles, ShellLoopOverOneFile)
{
	InputFile triangles(GetParam().input);
	Child loop(shell("{ while \"$@\"; do echo; done; }", triangles.fd()));
	Outcome got = loop.finish();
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
                             name + "side 2: not a whole number: 'two'\n"},
                    // Each run takes the next three numbers wherever they
                    // stand: 3 4 5, then 6 1 1, then 1 and the end.
                    LoopCase{"3 4 5 6\n1 1 1\n",
                             prompt + yes + "\n" + prompt + no + "\n" + prompt,
                             name + "side 2: input ended\n"}));

// One line a run, whatever the line holds, by the loop the manual shows,
// which works from a pipe as well as from a file: each run reads its line
// from a pipe of its own.  A bad line gets its message and the loop goes
// on; a last line without a line break is read too.
class OneLineARun : public testing::TestWithParam<LoopCase> {};

TEST_P(OneLineARun, ShellLoopFromAFileAndFromAPipe)
{
	const std::string script =
	    "while IFS= read -r line || [ -n \"$line\" ]; do "
	    "printf '%s\\n' \"$line\" | \"$@\"; echo; done";
	const LoopCase &c = GetParam();
	InputFile file(c.input);
	for (bool from_file : {true, false}) {
		SCOPED_TRACE(from_file ? "from a file" : "from a pipe");
		Child loop(shell(script, from_file ? file.fd() : Child::piped));
		loop.write_in(from_file ? "" : c.input);
		Outcome got = loop.finish();
		EXPECT_EQ(got.out, c.out);
		EXPECT_EQ(got.err, c.err);
		EXPECT_EQ(got.status, 0);
	}
}

INSTANTIATE_TEST_SUITE_P(
    Loop, OneLineARun,
    testing::Values(LoopCase{"3 4 5 6\n1 1 1\n",
                             prompt + yes + "\n" + prompt + yes + "\n", ""},
                    LoopCase{"3 4 5 6\n1 2\n1 2 4",
                             prompt + yes + "\n" + prompt + "\n" + prompt + no +
                                 "\n",
                             name + "side 3: input ended\n"}));

struct StreamFailure {
	const char *name;
	const char *in_path;  // nullptr: a pipe
	const char *out_path; // nullptr: a pipe
	bool close_in;
	bool close_out;
	// What standard output holds; none where it is not the harness's
	// pipe but a file or closed, and so cannot be read back.
	std::optional<std::string> expected_out;
	std::string what;
	std::string cause;         // in the words of strerror(3)
	std::string windows_cause; // in those of the Windows C runtime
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
	if (c.expected_out) {
		EXPECT_EQ(got.out, *c.expected_out);
	}
	EXPECT_EQ(got.status, 1);
	EXPECT_EQ(got.err, name + c.what + ": " +
	                       (windows_program() ? c.windows_cause : c.cause) +
	                       "\n");
}

const std::string reading = "cannot read standard input";
const std::string writing = "cannot write standard output";

INSTANTIATE_TEST_SUITE_P(
    ReadAndWrite, Streams,
    testing::Values(
        StreamFailure{"StdinIsADirectory", "/", nullptr, false, false, prompt,
                      reading, "Is a directory", "Invalid argument"},
        StreamFailure{"StdinClosed", nullptr, nullptr, true, false, prompt,
                      reading, "Bad file descriptor", "Invalid argument"},
        StreamFailure{"StdoutIsFull", nullptr, "/dev/full", false, false,
                      std::nullopt, writing, "No space left on device",
                      "No space left on device"},
        StreamFailure{"StdoutClosed", nullptr, nullptr, false, true,
                      std::nullopt, writing, "Bad file descriptor",
                      "Bad file descriptor"}),
    [](const auto &test) { return std::string(test.param.name); });

// As with other tools, a pipe whose reader has gone ends the program with
// SIGPIPE: standard output at the prompt, and standard error at the message
// for bad input.  Windows has no SIGPIPE: there the write fails, and the
// program says so where it still can, with status 1.
TEST(Streams, ReaderGone)
{
	for (bool on_error : {false, true}) {
		SCOPED_TRACE(on_error ? "standard error" : "standard output");
		int ends[2];
		make_pipe(ends);
		close(ends[0]);
		Child::Wiring wiring;
		(on_error ? wiring.err : wiring.out) = ends[1];
		Child child(wiring);
		close(ends[1]);
		child.write_in(on_error ? "x 4 5\n" : "3 4 5\n");
		Outcome got = child.finish();
		// Of the two streams, only the one that is not the broken
		// pipe is the harness's to read.
		if (on_error) {
			EXPECT_EQ(got.out, prompt);
		} else {
			// Under Wine, the C runtime's words for the broken
			// pipe.
			EXPECT_EQ(got.err,
			          windows_program()
			              ? name + "cannot write standard "
			                       "output: Invalid argument\n"
			              : "");
		}
		EXPECT_EQ(got.status, windows_program() ? 1 : 128 + SIGPIPE);
	}
}

// A write that goes through in part and then fails, here at a file size
// limit, as "ulimit -f" and "trap '' XFSZ" set it: the rest is not dropped
// unnoticed.  The file has room for the prompt and ROOM bytes more, so the
// verdict, the last write, goes in part: one byte of it is progress too.
class WriteCutShort : public testing::TestWithParam<std::size_t> {};

TEST_P(WriteCutShort, ByAFileSizeLimit)
{
	constexpr std::size_t limit = 4096;
	const std::size_t held = limit - prompt.size() - GetParam();
	InputFile out(std::string(held, 'x'));
	ASSERT_EQ(lseek(out.fd(), 0, SEEK_END), static_cast<off_t>(held));
	Child::Wiring wiring;
	wiring.out = out.fd();
	std::optional<Child> child;
	{
		FileSizeLimit scoped(limit);
		child.emplace(wiring);
	}
	child->write_in("3 4 5\n");
	Outcome got = child->finish();
	// Under Wine, the C runtime's words for it.
	EXPECT_EQ(got.err, name + "cannot write standard output: " +
	                       (windows_program() ? "Invalid argument"
	                                          : "File too large") +
	                       "\n");
	EXPECT_EQ(got.status, 1);
	EXPECT_EQ(out.offset(), static_cast<off_t>(limit));
}

INSTANTIATE_TEST_SUITE_P(Room, WriteCutShort, testing::Values(10U, 1U));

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

// Where the C library's reading of the first READ numbers of TEXT ended.
std::size_t end_of_numbers(const std::string &text, int read)
{
	static const char *const formats[] = {"%n", "%*d%n", "%*d %*d%n"};
	int end = 0;
	// Only where the numbers end counts, not what they or the count are.
	// NOLINTNEXTLINE(cert-err34-c)
	static_cast<void>(std::sscanf(text.c_str(), formats[read], &end));
	return static_cast<std::size_t>(end);
}

// How a message quotes the text of a rejected side, written apart from the
// program's own code: up to white space, at most 32 bytes and then "...",
// in single quotes, with C escapes for the quote, the backslash and every
// byte that is not printable ASCII.
std::string message_quote(std::string_view text)
{
	const std::string_view word =
	    text.substr(0, text.find_first_of(" \t\n\v\f\r"));
	std::string out = "'";
	for (char c : word.substr(0, 32)) {
		const auto byte = static_cast<unsigned char>(c);
		if (c == '\'' || c == '\\') {
			out += '\\';
			out += c;
		} else if (c == '\a') {
			out += "\\a";
		} else if (c == '\b') {
			out += "\\b";
		} else if (std::isprint(byte) != 0) { // the C locale's
			out += c;
		} else {
			char octal[5];
			static_cast<void>(
			    std::snprintf(octal, sizeof octal, "\\%03o", byte));
			out += octal;
		}
	}
	return out + (word.size() > 32 ? "...'" : "'");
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
			// Only white space after the numbers read: the input
			// ended; anything else is the next side, no number.
			std::string side =
			    name + "side " + std::to_string(read + 1) + ": ";
			std::string rest =
			    text.substr(end_of_numbers(text, read));
			std::size_t start =
			    rest.find_first_not_of(" \t\n\v\f\r");
			if (start == std::string::npos)
				EXPECT_EQ(got.err, side + "input ended\n");
			else
				EXPECT_EQ(
				    got.err,
				    side + "not a whole number: " +
				        message_quote(rest.substr(start)) +
				        "\n");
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
