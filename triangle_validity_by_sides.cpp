// triangle_validity_by_sides: asks for three side lengths and says whether
// they satisfy the triangle inequality.
//
// Standard input is read in blocks into a fixed buffer rather than with
// scanf or iostreams.  scanf("%d") keeps a whole digit run in memory and its
// result for an out-of-range number is undefined; std::cin is slow on large
// input; and a run of a version built on iostreams takes more than two and
// a half times as long, mostly in start-up (bench/run).  The scanner
// below reads "%d %d %d" by the same rules, in constant memory, and rejects
// numbers outside int instead of wrapping them.

// Offsets in files over 2 GiB, on 32-bit systems too, however the
// program is compiled.
#define _FILE_OFFSET_BITS 64 // NOLINT(*-reserved-identifier,cert-dcl*)

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TRIANGLE_SSE2 1
#endif

// What the program needs of its host, and the only place where POSIX and
// Windows differ: standard input read in blocks, standard output and error
// written in full, bytes read but not used given back to a seekable input,
// and the system's text for the last failure.
namespace host {

enum Stream { standard_input, standard_output, standard_error };

} // namespace host

#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX // std::min, not the macro
#endif
#include <windows.h>

namespace host {

// The Win32 calls take the bytes as they are: no text-mode translation of
// line ends or Ctrl-Z, as a C runtime's stream in text mode would do.
HANDLE handle(Stream stream)
{
	static const DWORD ids[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE,
	                            STD_ERROR_HANDLE};
	return GetStdHandle(ids[stream]);
}

// Up to SIZE bytes of standard input; 0 at its end, -1 on a failure.
std::ptrdiff_t read_input(char *buf, std::size_t size)
{
	DWORD n = 0;
	if (ReadFile(handle(standard_input), buf, static_cast<DWORD>(size), &n,
	             nullptr))
		return static_cast<std::ptrdiff_t>(n);
	// A pipe whose writer has gone has simply ended.
	return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

bool write_all(Stream stream, std::string_view text)
{
	while (!text.empty()) {
		DWORD n = 0;
		if (!WriteFile(handle(stream), text.data(),
		               static_cast<DWORD>(text.size()), &n, nullptr))
			return false;
		text.remove_prefix(n);
	}
	return true;
}

bool input_is_file()
{
	return GetFileType(handle(standard_input)) == FILE_TYPE_DISK;
}

void give_back(std::int64_t count)
{
	LARGE_INTEGER move;
	move.QuadPart = -count;
	SetFilePointerEx(handle(standard_input), move, nullptr, FILE_CURRENT);
}

std::string_view error_text()
{
	static char text[256];
	DWORD error = GetLastError();
	DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM |
	                             FORMAT_MESSAGE_IGNORE_INSERTS |
	                             FORMAT_MESSAGE_MAX_WIDTH_MASK,
	                         nullptr, error, 0, text, sizeof text, nullptr);
	std::string_view shown(text, n);
	if (shown.empty())
		return "unknown error";
	// The system's text may end in blanks or a line break.
	return shown.substr(0, shown.find_last_not_of(" \r\n") + 1);
}

} // namespace host

#else

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

// After a read or write on STREAM failed: whether to try again.  A signal
// is no failure, nor is a stream that the caller left non-blocking: that
// one is waited on, so that a slow writer or reader only delays the run.
bool may_retry(Stream stream, short events)
{
	if (errno == EINTR)
		return true;
	if (errno != EAGAIN && errno != EWOULDBLOCK)
		return false;
	pollfd ready{stream, events, 0};
	while (poll(&ready, 1, -1) < 0)
		if (errno != EINTR)
			return false;
	return true;
}

// Up to SIZE bytes of standard input; 0 at its end, -1 on a failure.
std::ptrdiff_t read_input(char *buf, std::size_t size)
{
	for (;;) {
		ssize_t n = read(standard_input, buf, size);
		if (n >= 0 || !may_retry(standard_input, POLLIN))
			return n;
	}
}

bool write_all(Stream stream, std::string_view text)
{
	while (!text.empty()) {
		ssize_t n = write(stream, text.data(), text.size());
		if (n >= 0)
			text.remove_prefix(static_cast<std::size_t>(n));
		else if (!may_retry(stream, POLLOUT))
			return false;
	}
	return true;
}

bool input_is_file()
{
	struct stat status {};
	return fstat(standard_input, &status) == 0 && S_ISREG(status.st_mode);
}

// Only called when bytes were read past what was used.  A pipe refuses
// with ESPIPE; finding out first would cost a call on every run instead.
void give_back(std::int64_t count)
{
	lseek(standard_input, static_cast<off_t>(-count), SEEK_CUR);
}

std::string_view error_text()
{
	return std::strerror(errno);
}

} // namespace host

#endif

namespace {

constexpr std::string_view program_name = "triangle_validity_by_sides";
constexpr std::string_view prompt = "Enter the three sides: ";
constexpr std::string_view satisfied =
    "The side lengths satisfy the triangle inequality.";
constexpr std::string_view not_possible =
    "A triangle is not possible with such side lengths.";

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

	// Adds TEXT as GNU tools quote what they were given: in single quotes,
	// with C escapes for the quote, the backslash and every byte that is
	// not printable ASCII, so that input can neither break the line nor
	// reach the terminal as a control sequence.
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
		host::write_all(host::standard_error, {line_, len_});
		std::_Exit(1);
	}

private:
	void add_escaped(unsigned char c)
	{
		static constexpr std::string_view named = R"(\a\b\t\n\v\f\r)";
		if (c >= '\a' && c <= '\r') {
			add(named.substr(2 * static_cast<std::size_t>(c - '\a'),
			                 2));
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

	// Room for the longest line: a quote of 32 bytes, each escaped.
	char line_[256];
	std::size_t len_ = 0;
};

[[noreturn]] void fail(std::string_view what)
{
	Message(what, host::error_text()).write_and_exit();
}

void write_out(std::string_view text)
{
	if (!host::write_all(host::standard_output, text))
		fail("cannot write standard output");
}

// Bytes tested a machine word at a time, branch-free.  Each byte's low
// seven bits plus a constant below 0x80 stay within the byte, so its top
// bit answers for that byte alone, exactly.
using Word = std::size_t;
constexpr Word ones = ~Word{0} / 0xFF;
constexpr Word high_bits = ones * 0x80;
constexpr Word low_bits = ones * 0x7F;

// Top bit set in the bytes of LOW (top bits clear) that are N or more.
constexpr Word at_least(Word low, unsigned n)
{
	return low + ones * (0x80U - n);
}

// Top bit set in the bytes of LOW that are from LO to HI, below 0x80.
constexpr Word within(Word low, unsigned lo, unsigned hi)
{
	return at_least(low, lo) & ~at_least(low, hi + 1);
}

// Where in memory the first byte with its top bit set lies, in a word
// read from there.
int first_flagged(Word flags)
{
	if constexpr (std::endian::native == std::endian::little)
		return std::countr_zero(flags) / 8;
	else
		return std::countl_zero(flags) / 8;
}

Word load_word(const char *p)
{
	Word w;
	std::memcpy(&w, p, sizeof w);
	return w;
}

// The white space that scanf's "%d" skips in the C locale.
struct Space {
	static bool holds(int c)
	{
		return c == ' ' || (c >= '\t' && c <= '\r');
	}
	// Top bit set in the bytes of W outside the class, and nothing else.
	static Word outside(Word w)
	{
		Word low = w & low_bits;
		return (~(within(low, '\t', '\r') | within(low, ' ', ' ')) |
		        w) &
		       high_bits;
	}
#ifdef TRIANGLE_SSE2
	static int holds16(__m128i v)
	{
		// c - '\t' <= 4 as unsigned bytes, for \t \n \v \f \r.
		__m128i off = _mm_sub_epi8(v, _mm_set1_epi8('\t'));
		__m128i control =
		    _mm_cmpeq_epi8(_mm_min_epu8(off, _mm_set1_epi8(4)), off);
		__m128i blank = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
		return _mm_movemask_epi8(_mm_or_si128(control, blank));
	}
#endif
};

// A leading zero, which adds nothing to a number's value.
struct Zero {
	static bool holds(int c) { return c == '0'; }
	static Word outside(Word w)
	{
		return (~within(w & low_bits, '0', '0') | w) & high_bits;
	}
#ifdef TRIANGLE_SSE2
	static int holds16(__m128i v)
	{
		return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('0')));
	}
#endif
};

// The first byte in [P, END) that is not in CLASS, or END.  A byte loop
// with a branch per byte runs many times slower than read(2) delivers
// mixed white space; a word at a time keeps within a few times its pace.
// Where SSE2 is there, sixteen bytes a step take about 40% less time on
// large input (bench/run), which is worth the few lines.
template <class Class>
const char *skip(const char *p, const char *end)
{
#ifdef TRIANGLE_SSE2
	for (; end - p >= 16; p += 16) {
		auto mask = static_cast<unsigned>(Class::holds16(
		    _mm_loadu_si128(reinterpret_cast<const __m128i *>(p))));
		if (mask != 0xFFFF)
			return p + std::countr_one(mask);
	}
#endif
	// Four words a step, tested side by side, then the word that holds
	// the end of the class.
	constexpr auto word = static_cast<std::ptrdiff_t>(sizeof(Word));
	for (; end - p >= 4 * word; p += 4 * word)
		if ((Class::outside(load_word(p)) |
		     Class::outside(load_word(p + word)) |
		     Class::outside(load_word(p + 2 * word)) |
		     Class::outside(load_word(p + 3 * word))) != 0)
			break;
	for (; end - p >= word; p += word) {
		Word outside = Class::outside(load_word(p));
		if (outside != 0)
			return p + first_flagged(outside);
	}
	while (p != end && Class::holds(static_cast<unsigned char>(*p)))
		++p;
	return p;
}

bool is_digit(int c)
{
	return c >= '0' && c <= '9';
}

// Standard input, consumed a byte at a time through a fixed buffer.
class Input {
public:
	static constexpr int end_of_input = -1;
	// How much of a rejected side a message shows.
	static constexpr std::size_t shown = 32;

	// The next byte, without consuming it, or end_of_input.
	int peek()
	{
		if (pos_ == end_ && !refill())
			return end_of_input;
		return static_cast<unsigned char>(*pos_);
	}

	void advance() { ++pos_; }

	// Consumes the bytes of CLASS that come next.
	template <class Class>
	void skip_all()
	{
		pos_ = skip<Class>(pos_, end_);
		while (pos_ == end_ && refill())
			pos_ = skip<Class>(pos_, end_);
	}

	// Marks where a side's text begins, for the message and the offset
	// if the side is rejected.
	void mark()
	{
		mark_ = consumed();
		mark_pos_ = pos_;
		kept_len_ = 0;
	}

	// The side's text from the mark up to white space.  From a file it is
	// read on as far as a message shows, since that never waits; from a
	// pipe or a terminal only what has been read counts, since a message
	// must not wait for input.  CUT tells whether more than Input::shown
	// bytes of it were there.
	std::string_view marked_text(bool &cut)
	{
		keep_marked();
		if (!marked_text_complete() && host::input_is_file())
			while (!marked_text_complete() && refill())
				keep_marked();
		std::string_view text(kept_, kept_len_);
		text = {text.begin(),
		        std::find_if(text.begin(), text.end(), [](char c) {
			        return Space::holds(
			            static_cast<unsigned char>(c));
		        })};
		cut = text.size() > shown;
		return text.substr(0, shown);
	}

	// Gives back what was read past the last consumed byte, or past the
	// mark, where the input can seek, so that the rest stays unread for
	// the next reader of a shared file, as exit(3) does for stdio.
	void unread_rest() const { unread_from(consumed()); }
	void unread_from_mark() const { unread_from(mark_); }

private:
	// Counts of bytes are 64-bit whatever the width of off_t.
	[[nodiscard]] std::int64_t consumed() const
	{
		return base_ + (pos_ - buf_);
	}

	void unread_from(std::int64_t offset) const
	{
		std::int64_t read = base_ + (end_ - buf_);
		if (read > offset)
			host::give_back(read - offset);
	}

	// Copies the first bytes after the mark before a refill overwrites
	// them.  It costs a few bytes a refill, never a byte of the scan.
	void keep_marked()
	{
		auto n = std::min(sizeof kept_ - kept_len_,
		                  static_cast<std::size_t>(end_ - mark_pos_));
		std::memcpy(kept_ + kept_len_, mark_pos_, n);
		kept_len_ += n;
		mark_pos_ = end_;
	}

	[[nodiscard]] bool marked_text_complete() const
	{
		return at_end_ || kept_len_ == sizeof kept_ ||
		       std::any_of(kept_, kept_ + kept_len_, [](char c) {
			       return Space::holds(
			           static_cast<unsigned char>(c));
		       });
	}

	// End of input is final: at a terminal, reading on after Ctrl-D
	// would wait for another line.
	bool refill()
	{
		keep_marked();
		if (at_end_)
			return false;
		std::ptrdiff_t n = host::read_input(buf_, sizeof buf_);
		if (n < 0)
			fail("cannot read standard input");
		base_ += end_ - buf_;
		pos_ = mark_pos_ = buf_;
		end_ = buf_ + n;
		at_end_ = n == 0;
		return !at_end_;
	}

	char buf_[128 * 1024];
	const char *pos_ = buf_;
	const char *end_ = buf_;
	std::int64_t base_ = 0; // bytes read before those in buf_
	bool at_end_ = false;

	std::int64_t mark_ = 0;
	const char *mark_pos_ = buf_;
	char kept_[shown + 1]; // one more tells whether the text was cut
	std::size_t kept_len_ = 0;
};

Input input;

// Rejects side WHAT, showing the text found where it was expected, and
// leaves that text unread for the next reader.
[[noreturn]] void reject(std::string_view what, std::string_view cause)
{
	Message message(what, cause);
	bool cut = false;
	std::string_view text = input.marked_text(cut);
	if (!text.empty()) {
		message.add(": ");
		message.add_quoted(text, cut);
	}
	input.unread_from_mark();
	message.write_and_exit();
}

// Reads one side as scanf's "%d" does: white space, an optional sign, the
// longest run of decimal digits.  SIDE numbers the side in messages.
int read_side(char side)
{
	const char what[] = {'s', 'i', 'd', 'e', ' ', side, '\0'};

	input.skip_all<Space>();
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

	// Skipping leading zeros apart keeps the digit loop below short
	// whatever their number.
	input.skip_all<Zero>();
	const std::int64_t limit =
	    std::int64_t{std::numeric_limits<int>::max()} + (negative ? 1 : 0);
	std::int64_t magnitude = 0;
	while (is_digit(c = input.peek())) {
		magnitude = magnitude * 10 + (c - '0');
		if (magnitude > limit)
			reject(what,
			       "out of range (-2147483648 to 2147483647)");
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
	write_out(prompt);
	const int side1 = read_side('1');
	const int side2 = read_side('2');
	const int side3 = read_side('3');
	input.unread_rest();
	write_out(satisfies_triangle_inequality(side1, side2, side3)
	              ? satisfied
	              : not_possible);
	return 0;
}
