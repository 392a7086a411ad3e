"""The record of an end-to-end run's checks, the same on both faces: every check is printed as
PASS or FAIL the moment it is made, the summary at the end lists the failures again, and the
exit code is 1 when any check failed."""

import traceback


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = []

    def check(self, condition, what, detail=""):
        """Records one check; gives back whether it held, so a caller can skip what depends on
        it."""
        if condition:
            self.passed += 1
            print(f"PASS {what}", flush=True)
        else:
            self.failed.append(f"{what} {detail}".rstrip())
            print(f"FAIL {self.failed[-1]}", flush=True)
        return bool(condition)

    def equal(self, what, actual, expected):
        return self.check(actual == expected, what, f"expected {expected!r}, got {actual!r}")

    def true(self, what, condition):
        return self.check(condition, what)

    def broke(self, what):
        """A scenario that stopped half-way (a window that never came, a driver that failed):
        one failure with the exception's trace; the checks it did not reach are not counted."""
        return self.check(False, f"{what}: ran to its end", "\n" + traceback.format_exc())

    def summary(self):
        """Prints the totals and the failures; gives the exit code."""
        print(f"{self.passed} checks passed, {len(self.failed)} failed", flush=True)
        for what in self.failed:
            print(f"  failed: {what}", flush=True)
        return 1 if self.failed else 0
