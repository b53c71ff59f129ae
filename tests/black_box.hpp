// What the program writes, and the checks that the black-box tests share.
#pragma once

#include "child.hpp"

#include <stdexcept>
#include <string>

#include <fcntl.h>

#include <gtest/gtest.h>

// A finished run's two outputs and exit status must equal the values built from these strings to
// the byte, so a changed word or an added line break fails the tests.
inline const std::string prompt = "Enter the three sides: ";
inline const std::string yes =
    "The side lengths satisfy the triangle inequality.";
inline const std::string no =
    "A triangle is not possible with such side lengths.";
inline const std::string name = "triangle_validity_by_sides: ";

inline void expect_verdict(const Outcome &got, const std::string &verdict)
{
	EXPECT_EQ(got.out, prompt + verdict);
	EXPECT_EQ(got.err, "");
	EXPECT_EQ(got.status, 0);
}

inline void expect_error(const Outcome &got, const std::string &message)
{
	// The prompt is expected even when the input is bad, with no verdict after it.
	EXPECT_EQ(got.out, prompt);
	EXPECT_EQ(got.err, name + message + "\n");
	EXPECT_EQ(got.status, 1);
}

// PATH opened, and closed on exec.
inline int open_or_throw(const char *path, int flags)
{
	int fd = open(path, flags | O_CLOEXEC);
	if (fd < 0)
		throw std::runtime_error(std::string("cannot open ") + path);
	// The caller owns the descriptor and must close it.
	return fd;
}
