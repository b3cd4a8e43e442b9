"""A line planted at the end of a file for the length of a with-block, then the file as it was."""
import contextlib


@contextlib.contextmanager
def planted(path, line):
    with open(path, encoding="utf-8") as f:
        original = f.read()
    with open(path, "a", encoding="utf-8") as f:
        f.write("\n" + line + "\n")
    try:
        yield
    finally:
        with open(path, "w", encoding="utf-8") as f:
            f.write(original)
