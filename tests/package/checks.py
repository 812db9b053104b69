"""The package tests' result lines, "ok   what" or "FAIL what" and the detail, and their exit
status."""

_failures = 0


def report(ok, what, detail=""):
    global _failures
    print(f"{'ok  ' if ok else 'FAIL'} {what}" + ("" if ok else f"\n{detail}"))
    _failures += not ok


def exit_status():
    return 1 if _failures else 0
