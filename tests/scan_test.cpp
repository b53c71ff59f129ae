// The scans that skip white space and leading zeros, run in-process on every
// path this build compiles: a byte, a machine word or sixteen bytes a step.
// Each must return the first byte outside its class, or the end, wherever
// that byte falls in a word or a vector and however near the end, and must
// not read past the end: every input ends where its allocation ends, so
// that AddressSanitizer reports such a read.

// The program itself, with its main renamed so that GoogleTest's runs.
#define main program_main
#include "../triangle_validity_by_sides.cpp" // NOLINT(bugprone-suspicious-include)
#undef main

#include "read_size.hpp"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

static_assert(black_box::read_size == read_size,
              "set black_box::read_size in tests/read_size.hpp to the "
              "program's read_size");

// The vector scan is tested only under this name; a build with SSE2 that
// lost it would leave that scan untested and still pass.
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(TRIANGLE_SSE2)
#error "SSE2 is there but TRIANGLE_SSE2 is not defined"
#endif

// A name of its own: names in an unnamed namespace here would join the
// program's.
namespace scan_test {

using Scan = const char *(*)(const char *, const char *);

// One class skipped on one path.  The class is spelt out here, not taken
// from the program, so that a wrong Class::holds is caught too.
struct Path {
	std::string name;
	Scan scan;
	std::string_view members;
};

void PrintTo(const Path &path, std::ostream *os)
{
	*os << path.name;
}

// The white space that scanf's "%d" skips, and a leading zero.
constexpr std::string_view space_members = " \t\n\v\f\r";
constexpr std::string_view zero_members = "0";

template <class Class>
void add_paths(std::vector<Path> &paths, const std::string &class_name,
               std::string_view members)
{
	paths.push_back({"Bytes" + class_name, skip_bytes<Class>, members});
	paths.push_back({"Words" + class_name, skip_words<Class>, members});
#ifdef TRIANGLE_SSE2
	paths.push_back({"Vectors" + class_name, skip_vectors<Class>, members});
#endif
}

std::vector<Path> every_path()
{
	std::vector<Path> paths;
	add_paths<Space>(paths, "Space", space_members);
	add_paths<Zero>(paths, "Zero", zero_members);
	return paths;
}

constexpr std::size_t vector_size = 16;
constexpr std::size_t word_size = sizeof(std::size_t);
// Runs of the class this long put the byte after them in every lane of
// two vectors and of the word after them, and whole-class buffers this
// long end in each.
constexpr std::size_t longest_run = 2 * vector_size + word_size;
// Tails this long leave each path's main loop, and its tail loops, to
// find the byte.
constexpr std::size_t longest_tail = 2 * vector_size;

// SIZE bytes that start START bytes into an allocation of their own and end
// where it ends.  Starts from 0 to 15 put the first byte at every offset
// from a vector boundary.
class Buffer {
public:
	Buffer(std::size_t start, std::size_t size)
	    : bytes_(start + size), start_(start)
	{
	}
	char *begin() { return bytes_.data() + start_; }
	char *end() { return bytes_.data() + bytes_.size(); }

private:
	std::vector<char> bytes_;
	std::size_t start_;
};

class Skip : public testing::TestWithParam<Path> {
protected:
	// Checks that the scan of [P, END) returns WANT; DESCRIBE tells the
	// input.  False once enough failures are shown to see the pattern.
	template <class Describe>
	bool check(const char *p, const char *end, const char *want,
	           Describe describe)
	{
		const char *got = GetParam().scan(p, end);
		if (got == want)
			return true;
		ADD_FAILURE() << describe() << ": returned offset " << got - p
		              << ", not " << want - p;
		return ++failures_ < 10;
	}

	static bool in_class(char c)
	{
		return GetParam().members.find(c) != std::string_view::npos;
	}

	// The class's members in turn, from the one at ROTATION on.
	static void fill_with_class(char *p, std::size_t size,
	                            std::size_t rotation = 0)
	{
		std::string_view members = GetParam().members;
		for (std::size_t i = 0; i < size; ++i)
			p[i] = members[(i + rotation) % members.size()];
	}

private:
	int failures_ = 0;
};

// Every byte value after every run of the class and before every tail, from
// every start.  The tail repeats the byte, so that a path that misses it in
// one lane stops late, or runs to the end, rather than happening to stop
// right at another byte.
TEST_P(Skip, StopsAtTheFirstByteOutsideTheClass)
{
	for (std::size_t start = 0; start < vector_size; ++start) {
		for (std::size_t run = 0; run <= longest_run; ++run) {
			for (std::size_t tail = 0; tail <= longest_tail;
			     ++tail) {
				Buffer buf(start, run + 1 + tail);
				char *p = buf.begin();
				fill_with_class(p, run);
				for (int value = 0; value < 256; ++value) {
					const auto c = static_cast<char>(value);
					std::fill(p + run, buf.end(), c);
					const char *want =
					    in_class(c) ? buf.end() : p + run;
					auto describe = [&] {
						return testing::Message()
						       << "byte " << value
						       << " after " << run
						       << " of the class (lane "
						       << run % vector_size
						       << " of a vector, "
						       << run % word_size
						       << " of a word), "
						       << tail
						       << " more after it, "
						          "start "
						       << start;
					};
					if (!check(p, buf.end(), want,
					           describe))
						return;
				}
			}
		}
	}
}

// Each member of the class at every offset of buffers wholly of the class,
// of every length: the scan returns the end.
TEST_P(Skip, CrossesABufferWhollyOfTheClass)
{
	const std::size_t members = GetParam().members.size();
	for (std::size_t start = 0; start < vector_size; ++start) {
		for (std::size_t size = 0; size <= longest_run; ++size) {
			for (std::size_t rotation = 0; rotation < members;
			     ++rotation) {
				Buffer buf(start, size);
				fill_with_class(buf.begin(), size, rotation);
				auto describe = [&] {
					return testing::Message()
					       << size
					       << " bytes of the class, "
					       << "members from " << rotation
					       << " on, start " << start;
				};
				if (!check(buf.begin(), buf.end(), buf.end(),
				           describe))
					return;
			}
		}
	}
}

INSTANTIATE_TEST_SUITE_P(EveryPath, Skip, testing::ValuesIn(every_path()),
                         [](const auto &test) { return test.param.name; });

} // namespace scan_test
