// triangle_validity_by_sides: asks for three side lengths and says whether
// they satisfy the triangle inequality.
//
// Standard input is read with read(2) into a fixed buffer rather than with
// scanf or iostreams.  scanf("%d") keeps a whole digit run in memory and its
// result for an out-of-range number is undefined; std::cin is slow on large
// input; and linking iostreams more than triples the cost of a run, which is
// mostly start-up.  The scanner below reads "%d %d %d" by the same rules, in
// constant memory, and rejects numbers outside int instead of wrapping them.

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include <poll.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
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

	// Writes the line in one write, so that it is not interleaved with
	// other writers, and exits with status 1.
	[[noreturn]] void write_and_exit()
	{
		line_[len_++] = '\n';
		// Nothing is left to tell if standard error itself fails.
		[[maybe_unused]] ssize_t ignored =
		    write(STDERR_FILENO, line_, len_);
		_exit(1);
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

[[noreturn]] void fail(std::string_view what, std::string_view cause)
{
	Message(what, cause).write_and_exit();
}

// After a read or write on FD failed: goes on after a signal, and where the
// caller handed over the stream in non-blocking mode, waits until FD is
// ready for EVENTS, so that a slow writer or reader is no failure.  Any
// other error ends the run.
void prepare_retry(int fd, short events, std::string_view what)
{
	if (errno == EINTR)
		return;
	if (errno != EAGAIN)
		fail(what, std::strerror(errno));
	pollfd ready{fd, events, 0};
	while (poll(&ready, 1, -1) < 0)
		if (errno != EINTR)
			fail(what, std::strerror(errno));
}

void write_out(std::string_view text)
{
	while (!text.empty()) {
		ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
		if (n < 0) {
			prepare_retry(STDOUT_FILENO, POLLOUT,
			              "cannot write standard output");
			continue;
		}
		text.remove_prefix(static_cast<std::size_t>(n));
	}
}

// The white space that scanf's "%d" skips in the C locale.
struct Space {
	static bool holds(int c)
	{
		return c == ' ' || (c >= '\t' && c <= '\r');
	}
#ifdef __SSE2__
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
#ifdef __SSE2__
	static int holds16(__m128i v)
	{
		return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('0')));
	}
#endif
};

// The first byte in [P, END) that is not in CLASS, or END.  A byte loop
// with a branch per byte runs several times slower than read(2) delivers a
// gigabyte of mixed white space; sixteen bytes a step keep pace with it.
template <class Class>
const char *skip(const char *p, const char *end)
{
#ifdef __SSE2__
	for (; end - p >= 16; p += 16) {
		auto mask = static_cast<unsigned>(Class::holds16(
		    _mm_loadu_si128(reinterpret_cast<const __m128i *>(p))));
		if (mask != 0xFFFF)
			return p + std::countr_one(mask);
	}
#endif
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

	// The side's text from the mark up to white space, as far as it has
	// been read: a message must not wait for input.  CUT tells whether
	// more than Input::shown bytes of it were there.
	std::string_view marked_text(bool &cut)
	{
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
	[[nodiscard]] off_t consumed() const { return base_ + (pos_ - buf_); }

	void unread_from(off_t offset) const
	{
		off_t read = base_ + (end_ - buf_);
		if (read > offset)
			lseek(STDIN_FILENO, offset - read, SEEK_CUR);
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

	// End of input is final: at a terminal, reading on after Ctrl-D
	// would wait for another line.
	bool refill()
	{
		keep_marked();
		while (!at_end_) {
			ssize_t n = read(STDIN_FILENO, buf_, sizeof buf_);
			if (n >= 0) {
				base_ += end_ - buf_;
				pos_ = mark_pos_ = buf_;
				end_ = buf_ + n;
				at_end_ = n == 0;
				return !at_end_;
			}
			prepare_retry(STDIN_FILENO, POLLIN,
			              "cannot read standard input");
		}
		return false;
	}

	char buf_[128 * 1024];
	const char *pos_ = buf_;
	const char *end_ = buf_;
	off_t base_ = 0; // bytes read before those in buf_
	bool at_end_ = false;

	off_t mark_ = 0;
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
