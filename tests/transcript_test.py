#!/usr/bin/env python3
"""Runs every example in the documents that shows a command and what it
prints, and fails unless the program prints exactly that.

    transcript_test.py PROGRAM DOCUMENT...

A Markdown document's examples are its ```console blocks; a manual page's
are its .nf blocks.  Each is a transcript: "$ " starts a command, "> " goes
on with it, and the lines up to the next command are what it prints,
standard output and standard error as a terminal shows them.  A command
that ends with no line break leaves the shell's next prompt, "$", on the
line.  The commands of a transcript run in one bash, in a fresh folder
for each document, where ./build/triangle_validity_by_sides is PROGRAM,
which is also first on PATH.  A Markdown block right after the line
"<!-- at a terminal, typing: TEXT -->" runs at a pseudo-terminal, where
TEXT and Enter are typed once the program has prompted.

A manual page's messages, the .nf block after the comment line that
names this script, are not transcripts: each line is what the program
writes on standard error, after its name, for the command of the same
place in MESSAGES below.

Every document must hold an example, and every example must be a
transcript or the messages, so that none goes unchecked.  TRIANGLE_PROGRAM
overrides PROGRAM.

Written here rather than taken from cram, which runs such transcripts in
its own .t files: cram reads neither Markdown's console blocks nor a
manual page's .nf blocks, and types nothing at a terminal.
"""

import difflib
import os
import pty
import re
import select
import subprocess
import sys
import tempfile
import time

NAME = "triangle_validity_by_sides"

# What makes each message of the manual page, in the order it lists them.
MESSAGES = [
    f"{NAME} </dev/null",
    f"printf '3.5 4 5' | {NAME}",
    f"printf '1 1 99999999999' | {NAME}",
    f"{NAME} </",
    f"printf '3 4 5' | {NAME} >/dev/full",
]

# Far beyond any honest run, so that a program that waits fails, not hangs.
DEADLINE = 20

TERMINAL = re.compile(r"<!-- at a terminal, typing: (.*) -->$")
ROFF_ESCAPES = {"e": "\\", "-": "-", "(aq": "'", "(dq": '"', "(ga": "`", "&": ""}


class Failure(Exception):
    pass


def markdown_examples(text):
    """Yields ("transcript", lines, typed) for each ```console block, typed
    None but at a terminal."""
    lines = text.split("\n")
    for i, line in enumerate(lines):
        if line != "```console":
            continue
        end = lines.index("```", i + 1)
        typed = TERMINAL.match(lines[i - 1]) if i > 0 else None
        yield "transcript", lines[i + 1 : end], typed.group(1) if typed else None


def unroff(line):
    """LINE of a .nf block as it reads, its escapes resolved."""

    def resolve(match):
        escape = match.group(1)
        if escape not in ROFF_ESCAPES:
            raise Failure(f"an escape this test does not know, \\{escape}, in: {line}")
        return ROFF_ESCAPES[escape]

    return re.sub(r"\\(\(..|.)", resolve, line)


def manual_examples(text):
    """Yields ("transcript", lines, None) for each .nf block but the
    messages, and ("messages", lines, None) for those."""
    lines = text.split("\n")
    messages_next = False
    for i, line in enumerate(lines):
        if line.startswith('.\\"') and "transcript_test.py" in line:
            messages_next = True
        if line != ".nf":
            continue
        end = lines.index(".fi", i + 1)
        block = [unroff(line) for line in lines[i + 1 : end]]
        yield "messages" if messages_next else "transcript", block, None
        messages_next = False


def commands(lines):
    """The transcript LINES as [(command, expected output)]."""
    if not lines or not lines[0].startswith("$ "):
        raise Failure("an example that is not a transcript, starting: " + (lines[0] if lines else "(empty)"))
    parsed = []
    for line in lines:
        if line.startswith("$ "):
            parsed.append([line[2:], ""])
        elif line.startswith("> ") and not parsed[-1][1]:
            parsed[-1][0] += "\n" + line[2:]
        else:
            parsed[-1][1] += line + "\n"
    return parsed


def render(ran):
    """The transcript of [(command, output)] as the documents write it."""
    text = "".join("$ " + command.replace("\n", "\n> ") + "\n" + output for command, output in ran)
    # The shell's next prompt, where the output left no line break.
    return text if text.endswith("\n") else text + "$\n"


def run_session(folder, env, command_list):
    """Runs the commands in one bash; [(output, status)] for each."""
    salt = "@@transcript_test %d@@" % os.getpid()
    script = "".join(f"{command}\nprintf '\\n{salt} %d\\n' $?\n" for command in command_list)
    done = subprocess.run(
        ["bash", "-c", script],
        cwd=folder,
        env=env,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        timeout=DEADLINE,
        check=False,
    )
    parts = re.split(rb"\n" + re.escape(salt.encode()) + rb" (\d+)\n", done.stdout)
    if len(parts) != 2 * len(command_list) + 1 or parts[-1]:
        raise Failure("the session ended early; it printed:\n" + done.stdout.decode(errors="replace"))
    return [(parts[2 * i].decode(errors="replace"), int(parts[2 * i + 1])) for i in range(len(command_list))]


def run_at_terminal(folder, env, command, typed):
    """Runs COMMAND at a pseudo-terminal, types TYPED and Enter once it has
    written something, and returns what the terminal shows and the status."""
    pid, master = pty.fork()
    if pid == 0:
        try:
            os.chdir(folder)
            os.execve("/bin/bash", ["bash", "-c", command], env)
        finally:
            os._exit(127)
    shown = b""
    deadline = time.monotonic() + DEADLINE
    try:
        while True:
            ready, _, _ = select.select([master], [], [], max(0, deadline - time.monotonic()))
            if not ready:
                raise Failure(f"at a terminal, {command} took more than {DEADLINE} s")
            try:
                chunk = os.read(master, 4096)
            except OSError:  # EIO: the terminal's last user has gone
                break
            if not chunk:
                break
            if not shown:
                os.write(master, typed.encode() + b"\r")
            shown += chunk
    finally:
        os.close(master)
        _, status = os.waitpid(pid, 0)
    return shown.replace(b"\r\n", b"\n").decode(errors="replace"), os.waitstatus_to_exitcode(status)


def check_transcript(folder, env, lines, typed):
    expected = commands(lines)
    if typed is not None:
        if len(expected) != 1:
            raise Failure("a transcript at a terminal holds one command")
        results = [run_at_terminal(folder, env, expected[0][0], typed)]
    else:
        results = run_session(folder, env, [command for command, _ in expected])
    for (command, _), (_, status) in zip(expected, results):
        if status != 0:
            raise Failure(f"{command}: exit status {status}, which the example does not show")
    want = render(expected)
    got = render([(command, output) for (command, _), (output, _) in zip(expected, results)])
    if got != want:
        diff = difflib.unified_diff(want.splitlines(True), got.splitlines(True), "the document", "the program")
        raise Failure("the program does not print what the example shows:\n" + "".join(diff))


def check_messages(env, lines):
    if len(lines) != len(MESSAGES):
        raise Failure(f"the manual page lists {len(lines)} messages; this test makes {len(MESSAGES)}")
    for line, command in zip(lines, MESSAGES):
        done = subprocess.run(["bash", "-c", command], env=env, capture_output=True, timeout=DEADLINE, check=False)
        got = done.stderr.decode(errors="replace")
        if got != f"{NAME}: {line}\n" or done.returncode != 1:
            raise Failure(f"{command}: status {done.returncode} and {got!r}, not 1 and the page's {line!r}")


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: transcript_test.py PROGRAM DOCUMENT...")
    program = os.path.abspath(os.environ.get("TRIANGLE_PROGRAM") or sys.argv[1])
    # The program by its own name, as ./build/NAME and on PATH.
    with tempfile.TemporaryDirectory() as program_folder:
        os.symlink(program, os.path.join(program_folder, NAME))
        env = dict(os.environ, PATH=program_folder + os.pathsep + os.environ["PATH"], LC_ALL="C")
        failed = False
        for document in sys.argv[2:]:
            with open(document, encoding="utf-8") as f:
                text = f.read()
            manual = text.startswith(".TH ")
            examples = list(manual_examples(text) if manual else markdown_examples(text))
            if not examples:
                print(f"{document}: no example found: has its markup changed?")
                failed = True
            # A folder for the document, whose examples build on the
            # files that those before them made, as a reader's would.
            with tempfile.TemporaryDirectory() as folder:
                os.symlink(program_folder, os.path.join(folder, "build"))
                for number, (kind, lines, typed) in enumerate(examples, 1):
                    try:
                        if kind == "messages":
                            check_messages(env, lines)
                        else:
                            check_transcript(folder, env, lines, typed)
                        print(f"{document}: example {number}: ok")
                    except (Failure, subprocess.TimeoutExpired) as e:
                        print(f"{document}: example {number}: {e}")
                        failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
