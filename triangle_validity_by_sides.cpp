// triangle_validity_by_sides: asks for three side lengths and says whether
// they satisfy the triangle inequality.
//
// Standard input is read in blocks into a fixed buffer rather than with
// scanf or iostreams.  scanf("%d") keeps a whole digit run in memory and its
// result for an out-of-range number is undefined, and both take longer to
// read large input (bench/README.md).  The scanner below reads "%d %d %d" by
// the same rules, in constant memory, and rejects numbers outside int
// instead of wrapping them.

// On a 32-bit system, makes off_t 64 bits, for files past 2 GiB.  Without it
// fstat fails there with EOVERFLOW, so that the message for a rejected side
// quotes only what had been read of it, as from a pipe; and the relative
// seek that gives back the unread rest is cut to 32 bits, which leaves the
// file at the wrong offset.  Defined here, so that every build of this file
// has it.
#define _FILE_OFFSET_BITS 64 // NOLINT(*-reserved-identifier,cert-dcl*)

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include <sys/stat.h>

// The only place where POSIX and Windows differ.  Both go through the C
// library's descriptors 0, 1 and 2, so that every platform runs the same
// code above them.
#ifdef _WIN32

#include <fcntl.h>
#include <io.h>

namespace {
namespace host {

inline int read(int fd, char *buf, std::size_t size)
{
	return _read(fd, buf, static_cast<unsigned>(size));
}

inline int write(int fd, const char *buf, std::size_t size)
{
	return _write(fd, buf, static_cast<unsigned>(size));
}

inline __int64 lseek(int fd, std::int64_t offset, int whence)
{
	return _lseeki64(fd, offset, whence);
}

inline bool is_regular_file(int fd)
{
	struct _stat64 status = {};
	return _fstat64(fd, &status) == 0 &&
	       (status.st_mode & _S_IFMT) == _S_IFREG;
}

// The C runtime has no non-blocking descriptors to wait on.
inline bool wait_until_ready(int /*fd*/, bool /*output*/)
{
	return false;
}

// Bytes pass as they are, with no translation of line ends or Ctrl-Z.  A
// descriptor that the caller left closed makes a call fail and set errno,
// rather than end the program in the runtime's invalid-parameter handler.
inline void start()
{
	_set_invalid_parameter_handler([](const wchar_t *, const wchar_t *,
	                                  const wchar_t *, unsigned,
	                                  std::uintptr_t) {});
	for (int fd : {0, 1, 2})
		_setmode(fd, _O_BINARY);
}

} // namespace host
} // namespace

#else

#include <poll.h>
#include <unistd.h>

namespace {
namespace host {

using ::lseek;
using ::read;
using ::write;

inline bool is_regular_file(int fd)
{
	struct stat status = {};
	return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// A descriptor that the caller left non-blocking is waited on, so that a
// slow writer or reader only delays the run.
inline bool wait_until_ready(int fd, bool output)
{
	pollfd ready{.fd = fd,
	             .events = static_cast<short>(output ? POLLOUT : POLLIN),
	             .revents = 0};
	while (poll(&ready, 1, -1) < 0)
		if (errno != EINTR)
			return false;
	return true;
}

inline void start() {}

} // namespace host
} // namespace

#endif

// The program's name and version, which strings(1) finds in it: arguments
// are not read, so nothing prints them.  External, so that it is kept.  The
// build gives the version; a compile by hand carries none.
#ifdef TRIANGLE_VERSION
extern const char triangle_version[];
const char triangle_version[] = "triangle_validity_by_sides " TRIANGLE_VERSION;
#endif

namespace {

constexpr int standard_input = 0;
constexpr int standard_output = 1;
constexpr int standard_error = 2;

constexpr std::string_view program_name = "triangle_validity_by_sides";
constexpr std::string_view prompt = "Enter the three sides: ";
constexpr std::string_view satisfied =
    "The side lengths satisfy the triangle inequality.";
constexpr std::string_view not_possible =
    "A triangle is not possible with such side lengths.";

// The longest cause of a rejected side, and how many bytes of its text a
// message quotes.
constexpr std::string_view out_of_range =
    "out of range (-2147483648 to 2147483647)";
constexpr std::size_t quote_limit = 32;

// After a read or write on FD failed: whether to try again, once FD is
// ready if it was only not ready yet.  A signal is no failure either.
bool wait_to_retry(int fd, bool output)
{
	if (errno == EINTR)
		return true;
	return (errno == EAGAIN || errno == EWOULDBLOCK) &&
	       host::wait_until_ready(fd, output);
}

bool write_all(int fd, std::string_view text)
{
	while (!text.empty()) {
		auto n = host::write(fd, text.data(), text.size());
		if (n > 0) {
			text.remove_prefix(static_cast<std::size_t>(n));
		} else if (n == 0) {
			// No progress, and none to wait for: a failure, as
			// a full disk is.
			errno = ENOSPC;
			return false;
		} else if (!wait_to_retry(fd, true)) {
			return false;
		}
	}
	return true;
}

// One line for standard error, "triangle_validity_by_sides: WHAT: CAUSE"
// and what is added to it, cut short rather than overflowing.
class Message {
public:
	Message(std::string_view what, std::string_view cause)
	{
		for (std::string_view part :
		     {program_name, std::string_view(": "), what,
		      std::string_view(": "), cause})
			add(part);
	}

	void add(std::string_view text)
	{
		std::size_t n = std::min(text.size(), sizeof line_ - 1 - len_);
		std::memcpy(line_ + len_, text.data(), n);
		len_ += n;
	}

	// Adds TEXT as GNU tools quote what they were given in the C locale:
	// in single quotes, with C escapes for the quote, the backslash and
	// every byte that is not printable ASCII, so that input can neither
	// break the line nor reach the terminal as a control sequence.
	void add_quoted(std::string_view text, bool cut)
	{
		add("'");
		for (char c : text)
			add_escaped(static_cast<unsigned char>(c));
		add(cut ? "...'" : "'");
	}

	// Writes the line whole, in one write where the stream takes it, so
	// that it is not interleaved with other writers, and exits with
	// status 1.
	[[noreturn]] void write_and_exit()
	{
		line_[len_++] = '\n';
		// Nothing is left to tell if standard error itself fails.
		write_all(standard_error, {line_, len_});
		std::_Exit(1);
	}

private:
	// White space ends a quote, so of the control bytes only these two
	// can reach it with a name of their own.
	void add_escaped(unsigned char c)
	{
		if (c == '\a') {
			add("\\a");
		} else if (c == '\b') {
			add("\\b");
		} else if (c == '\'' || c == '\\') {
			const char escaped[] = {'\\', static_cast<char>(c)};
			add({escaped, 2});
		} else if (c >= ' ' && c <= '~') {
			const char plain = static_cast<char>(c);
			add({&plain, 1});
		} else {
			const char octal[] = {
			    '\\', static_cast<char>('0' + (c >> 6)),
			    static_cast<char>('0' + ((c >> 3) & 7)),
			    static_cast<char>('0' + (c & 7))};
			add({octal, 4});
		}
	}

	// Room for any line from known parts: "side N", the longest cause,
	// and a quote of quote_limit bytes each escaped to four, with "...".
	// A line with the system's words for a cause is cut to fit.
	char line_[256];
	static_assert(program_name.size() + 2 + 6 + 2 + out_of_range.size() +
	                  2 + 1 + 4 * quote_limit + 4 + 1 <=
	              sizeof line_);
	std::size_t len_ = 0;
};

[[noreturn]] void fail(std::string_view what)
{
	Message(what, std::strerror(errno)).write_and_exit();
}

void write_out(std::string_view text)
{
	if (!write_all(standard_output, text))
		fail("cannot write standard output");
}

// The classes of bytes that are skipped: the white space that scanf's "%d"
// skips in the C locale, and leading zeros, which add nothing to a number.
// NUL is in neither.
constexpr char white_space[] = " \t\n\v\f\r";
constexpr char zero[] = "0";

bool is_digit(int c)
{
	return c >= '0' && c <= '9';
}

// How many bytes each read of standard input asks for.
constexpr std::size_t read_size = std::size_t{128} * 1024;

// Standard input, read through a fixed buffer.
class Input {
public:
	static constexpr int end_of_input = -1;

	// No data yet, and the NUL after it.
	Input() { buf_[0] = '\0'; }

	// The next byte, without consuming it, or end_of_input.
	int peek()
	{
		if (pos_ == end_ && !refill())
			return end_of_input;
		return static_cast<unsigned char>(*pos_);
	}

	void advance() { ++pos_; }

	// Consumes the bytes of MEMBERS that come next.  strspn stops at the
	// NUL that refill() puts after the data, if not before.
	void skip_all(const char *members)
	{
		do
			pos_ += std::strspn(pos_, members);
		while (pos_ == end_ && refill());
	}

	// Marks where a side's text begins, for the message and the offset
	// if the side is rejected.
	void mark()
	{
		mark_ = pos_;
		mark_offset_ = consumed();
	}

	struct Quote {
		std::string_view text;
		bool cut; // more than quote_limit bytes were there
	};

	// The side's text from the mark up to white space.  From a file it is
	// read on as far as a message quotes, since that never waits; from a
	// pipe or a terminal only what has been read counts, since a message
	// must not wait for input.
	Quote marked_text()
	{
		if (!marked_text_complete() &&
		    host::is_regular_file(standard_input))
			while (!marked_text_complete() && refill()) {
			}
		// Not substr(), which would bring in exceptions to throw.
		std::string_view text = marked_bytes();
		std::size_t len =
		    std::min(text.size(), text.find_first_of(white_space));
		std::string_view quoted = text;
		quoted.remove_suffix(text.size() - std::min(len, quote_limit));
		return {.text = quoted, .cut = len > quote_limit};
	}

	// Gives back what was read past the last consumed byte, or past the
	// mark, where the input can seek, so that the rest stays unread for
	// the next reader of a shared file, as exit(3) does for stdio.
	void unread_rest() { unread_from(consumed()); }
	void unread_from_mark() { unread_from(mark_offset_); }

private:
	// Counts of bytes are 64-bit whatever the width of off_t.
	[[nodiscard]] std::int64_t consumed() const
	{
		return data_offset_ + (pos_ - data_);
	}

	// Gives back what was read past OFFSET, if anything.  A pipe refuses
	// with ESPIPE, which is no failure; finding out first would cost a
	// call on every run.
	void unread_from(std::int64_t offset)
	{
		std::int64_t read = data_offset_ + (end_ - data_);
		if (read > offset)
			host::lseek(standard_input, offset - read, SEEK_CUR);
	}

	// The first bytes from the mark: as many as a quote can use.
	[[nodiscard]] std::string_view marked_bytes() const
	{
		return {mark_, std::min(static_cast<std::size_t>(end_ - mark_),
		                        quote_limit + 1)};
	}

	[[nodiscard]] bool marked_text_complete() const
	{
		std::string_view text = marked_bytes();
		return at_end_ || text.size() > quote_limit ||
		       text.find_first_of(white_space) !=
		           std::string_view::npos;
	}

	// Reads the next block.  The first bytes from the mark move to the
	// buffer's start, before it, so that a message can still quote a
	// side that began in an earlier block.  End of input is final: at a
	// terminal, reading on after Ctrl-D would wait for another line.
	bool refill()
	{
		if (at_end_)
			return false;
		data_offset_ += end_ - data_;
		std::string_view kept = marked_bytes();
		std::memmove(buf_, kept.data(), kept.size());
		mark_ = buf_;
		data_ = buf_ + kept.size();
		std::ptrdiff_t n = 0;
		while ((n = host::read(standard_input, data_, read_size)) < 0)
			if (!wait_to_retry(standard_input, false))
				fail("cannot read standard input");
		data_[n] = '\0';
		pos_ = data_;
		end_ = data_ + n;
		at_end_ = n == 0;
		return !at_end_;
	}

	char buf_[quote_limit + 1 + read_size + 1];
	char *data_ = buf_;            // where the last read put its bytes
	std::int64_t data_offset_ = 0; // and where in the input they were
	const char *pos_ = buf_;       // the next byte to consume
	const char *end_ = buf_;       // the end of the last read
	const char *mark_ = buf_;      // the first byte of the side
	std::int64_t mark_offset_ = 0; // and where in the input it was
	bool at_end_ = false;
};

Input input;

// Rejects side WHAT, quoting the text found where it was expected, and
// leaves that text unread for the next reader.
[[noreturn]] void reject(std::string_view what, std::string_view cause)
{
	Message message(what, cause);
	Input::Quote quote = input.marked_text();
	if (!quote.text.empty()) {
		message.add(": ");
		message.add_quoted(quote.text, quote.cut);
	}
	input.unread_from_mark();
	message.write_and_exit();
}

// Reads one side as scanf's "%d" does: white space, an optional sign, the
// longest run of decimal digits.  WHAT names the side in messages.
int read_side(std::string_view what)
{
	input.skip_all(white_space);
	input.mark();
	int c = input.peek();
	if (c == Input::end_of_input)
		reject(what, "input ended");

	bool negative = c == '-';
	if (c == '-' || c == '+') {
		input.advance();
		c = input.peek();
	}
	if (!is_digit(c))
		reject(what, "not a whole number");

	// Leading zeros are skipped as white space is, so that the digit loop
	// below, a byte and a call at a time, takes at most eleven digits.
	input.skip_all(zero);
	const std::int64_t limit =
	    std::int64_t{std::numeric_limits<int>::max()} + (negative ? 1 : 0);
	std::int64_t magnitude = 0;
	while (is_digit(c = input.peek())) {
		magnitude = magnitude * 10 + (c - '0');
		if (magnitude > limit)
			reject(what, out_of_range);
		input.advance();
	}
	return static_cast<int>(negative ? -magnitude : magnitude);
}

// Sums are formed in 64 bits, so that two sides near INT_MAX cannot wrap.
bool satisfies_triangle_inequality(std::int64_t side1, std::int64_t side2,
                                   std::int64_t side3)
{
	return side1 + side2 >= side3 && side1 + side3 >= side2 &&
	       side2 + side3 >= side1;
}

} // namespace

int main()
{
	host::start();
	write_out(prompt);
	const int side1 = read_side("side 1");
	const int side2 = read_side("side 2");
	const int side3 = read_side("side 3");
	input.unread_rest();
	write_out(satisfies_triangle_inequality(side1, side2, side3)
	              ? satisfied
	              : not_possible);
	return 0;
}
