// What a user might write first in C++: iostreams.
#include <cstdint>
#include <iostream>

// Prompts, reads three ints and prints the verdict; missing or unparsable input ends the run with
// status 1 and no verdict.
int main()
{
	int side1 = 0;
	int side2 = 0;
	int side3 = 0;
	std::cout << "Enter the three sides: " << std::flush;
	if (!(std::cin >> side1 >> side2 >> side3))
		return 1;
	// Widened before adding, since 2147483647 + 1 would overflow int.
	std::int64_t sum12 = std::int64_t{side1} + side2;
	std::int64_t sum13 = std::int64_t{side1} + side3;
	std::int64_t sum23 = std::int64_t{side2} + side3;
	if (sum12 >= side3 && sum13 >= side2 && sum23 >= side1)
		std::cout
		    << "The side lengths satisfy the triangle inequality.";
	else
		std::cout
		    << "A triangle is not possible with such side lengths.";
	return 0;
}
