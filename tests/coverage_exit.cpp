// Linked into the program in the coverage build alone, which wraps _Exit
// with this: _Exit ends the process without the exit handlers that write
// gcov's counts, so the lines that lead to a message would show as never
// run.

// The names are gcov's and the linker's, reserved as they are.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" {
void __gcov_dump();
[[noreturn]] void __real__Exit(int status);

[[noreturn]] void __wrap__Exit(int status)
{
	__gcov_dump();
	__real__Exit(status);
}
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
