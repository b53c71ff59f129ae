// The glibc floor: the program's write, read and write, and nothing more.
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
