// The least a run with glibc can cost: a write, a read and a write, as the
// checker makes them, with no reading rules and no checks, linked statically
// and without hardening.  (The checker adds an lseek when it read more than it
// used, to give the rest back to a shared file.)
#include <unistd.h>

int main()
{
	static const char prompt[] = "Enter the three sides: ";
	static const char verdict[] =
	    "The side lengths satisfy the triangle inequality.";
	char buf[64];
	if (write(STDOUT_FILENO, prompt, sizeof prompt - 1) < 0 ||
	    read(STDIN_FILENO, buf, sizeof buf) < 0 ||
	    write(STDOUT_FILENO, verdict, sizeof verdict - 1) < 0)
		return 1;
	return 0;
}
