// What a user might write first in C++: iostreams.
#include <cstdint>
#include <iostream>

int main()
{
	int side1, side2, side3;
	std::cout << "Enter the three sides: " << std::flush;
	if (!(std::cin >> side1 >> side2 >> side3))
		return 1;
	std::int64_t a = side1, b = side2, c = side3;
	if (a + b >= c && a + c >= b && b + c >= a)
		std::cout << "The side lengths satisfy the triangle inequality.";
	else
		std::cout << "A triangle is not possible with such side lengths.";
	return 0;
}
