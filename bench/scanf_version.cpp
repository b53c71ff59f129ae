// What a user might write first: scanf, unchecked as such code usually is.
// NOLINTBEGIN(cert-err33-c,cert-err34-c,clang-analyzer-security.insecureAPI.DeprecatedOrUnsafeBufferHandling)
#include <cstdint>
#include <cstdio>

int main()
{
	int side1 = 0;
	int side2 = 0;
	int side3 = 0;
	std::printf("Enter the three sides: ");
	std::fflush(stdout);
	// The count of sides stored: "3 4" gives 2 and empty input gives EOF, so both return 1.
	if (std::scanf("%d %d %d", &side1, &side2, &side3) != 3)
		return 1;
	// Widened before adding, since 2147483647 + 1 overflows int.
	std::int64_t sum12 = std::int64_t{side1} + side2;
	std::int64_t sum13 = std::int64_t{side1} + side3;
	std::int64_t sum23 = std::int64_t{side2} + side3;
	// Equality passes: 1 2 3 holds because 3 >= 3, while 1 2 4 fails at sum12.
	if (sum12 >= side3 && sum13 >= side2 && sum23 >= side1)
		std::printf(
		    "The side lengths satisfy the triangle inequality.");
	else
		std::printf(
		    "A triangle is not possible with such side lengths.");
	return 0;
}
// NOLINTEND(cert-err33-c,cert-err34-c,clang-analyzer-security.insecureAPI.DeprecatedOrUnsafeBufferHandling)
