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

// Writes "triangle_validity_by_sides: WHAT: CAUSE\n" in one write, so that
// the line is not interleaved with other writers, and exits with status 1.
[[noreturn]] void fail(std::string_view what, std::string_view cause)
{
	char line[256];
	std::size_t len = 0;
	for (std::string_view part : {program_name, std::string_view(": "),
	                              what, std::string_view(": "), cause}) {
		std::size_t n = std::min(part.size(), sizeof line - 1 - len);
		std::memcpy(line + len, part.data(), n);
		len += n;
	}
	line[len++] = '\n';
	// Nothing is left to tell if standard error itself fails.
	[[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, line, len);
	_exit(1);
}

void write_out(std::string_view text)
{
	while (!text.empty()) {
		ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
		if (n < 0) {
			if (errno == EINTR)
				continue;
			fail("cannot write standard output",
			     std::strerror(errno));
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

	// Gives back what was read past the last consumed byte, where the
	// input can seek, so that whatever follows the sides stays unread for
	// the next reader of a shared file, as exit(3) does for stdio streams.
	void unread_rest() const
	{
		if (pos_ != end_)
			lseek(STDIN_FILENO, -(end_ - pos_), SEEK_CUR);
	}

private:
	// End of input is final: at a terminal, reading on after Ctrl-D
	// would wait for another line.
	bool refill()
	{
		while (!at_end_) {
			ssize_t n = read(STDIN_FILENO, buf_, sizeof buf_);
			if (n >= 0) {
				pos_ = buf_;
				end_ = buf_ + n;
				at_end_ = n == 0;
				return !at_end_;
			}
			if (errno != EINTR)
				fail("cannot read standard input",
				     std::strerror(errno));
		}
		return false;
	}

	char buf_[128 * 1024];
	const char *pos_ = buf_;
	const char *end_ = buf_;
	bool at_end_ = false;
};

Input input;

// Reads one side as scanf's "%d" does: white space, an optional sign, the
// longest run of decimal digits.  SIDE numbers the side in messages.
int read_side(char side)
{
	const char what[] = {'s', 'i', 'd', 'e', ' ', side, '\0'};

	input.skip_all<Space>();
	int c = input.peek();
	if (c == Input::end_of_input)
		fail(what, "input ended");

	bool negative = c == '-';
	if (c == '-' || c == '+') {
		input.advance();
		c = input.peek();
	}
	if (!is_digit(c))
		fail(what, "not a whole number");

	// Skipping leading zeros apart keeps the digit loop below short
	// whatever their number.
	input.skip_all<Zero>();
	const std::int64_t limit =
	    std::int64_t{std::numeric_limits<int>::max()} + (negative ? 1 : 0);
	std::int64_t magnitude = 0;
	while (is_digit(c = input.peek())) {
		magnitude = magnitude * 10 + (c - '0');
		if (magnitude > limit)
			fail(what, "out of range (-2147483648 to 2147483647)");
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
