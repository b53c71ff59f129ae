/*
 * What a user might write first: stdio and scanf, unchecked as such code
 * usually is.  It is a yardstick, not a model.
 */
/* NOLINTBEGIN(cert-err33-c,cert-err34-c,readability-isolate-declaration,clang-analyzer-security.insecureAPI.DeprecatedOrUnsafeBufferHandling)
 */
#include <stdio.h>

int main(void)
{
	int side1, side2, side3;

	printf("Enter the three sides: ");
	fflush(stdout);
	if (scanf("%d %d %d", &side1, &side2, &side3) != 3)
		return 1;
	if ((long long)side1 + side2 >= side3 &&
	    (long long)side1 + side3 >= side2 &&
	    (long long)side2 + side3 >= side1)
		printf("The side lengths satisfy the triangle inequality.");
	else
		printf("A triangle is not possible with such side lengths.");
	return 0;
}
/* NOLINTEND(cert-err33-c,cert-err34-c,readability-isolate-declaration,clang-analyzer-security.insecureAPI.DeprecatedOrUnsafeBufferHandling)
 */
