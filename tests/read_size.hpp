// How many bytes the program asks for in each read of standard input, as
// the black-box tests know it: they place sides across those reads.  They
// only see the program from outside, so scan_test, which builds the
// program in, checks this against the program's own value and stops the
// build when the two differ.
#pragma once

#include <cstddef>

namespace black_box {

constexpr std::size_t read_size = std::size_t{128} * 1024;

} // namespace black_box
