"""The door processes a host started for a test: the installed binary running in the test's door
directory, found through /proc (the host, not the test, is their parent)."""
import os
import time


def running(binary, door_dir):
    """{pid: argv} of the doors running now."""
    binary, door_dir = os.path.realpath(binary), os.path.realpath(door_dir)
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if (os.readlink("/proc/%s/exe" % entry) == binary
                    and os.readlink("/proc/%s/cwd" % entry) == door_dir):
                with open("/proc/%s/cmdline" % entry, "rb") as cmdline:
                    found[int(entry)] = cmdline.read().decode("latin-1").split("\0")[:-1]
        except OSError:
            continue  # gone meanwhile, or not ours to look at
    return found


def wait_for_new(binary, door_dir, known, timeout=30.0):
    """The one door that started besides the `known` pids: (pid, argv)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        new = {pid: argv for pid, argv in running(binary, door_dir).items() if pid not in known}
        if len(new) == 1:
            return next(iter(new.items()))
        if len(new) > 1:
            raise AssertionError("more than one new door process: %r" % new)
        time.sleep(0.1)
    raise AssertionError("no door process in %s within %.0f s" % (door_dir, timeout))


def wait_gone(pid, timeout):
    """Seconds until the process ended; raises when it still runs after timeout."""
    start = time.monotonic()
    while os.path.exists("/proc/%d" % pid):
        # A zombie has ended; only its parent (the host) has not reaped it yet.
        try:
            with open("/proc/%d/stat" % pid) as stat:
                if stat.read().rsplit(")", 1)[1].split()[0] == "Z":
                    break
        except OSError:
            break
        if time.monotonic() - start > timeout:
            raise AssertionError("the door (pid %d) still runs %.0f s after the hang-up"
                                 % (pid, timeout))
        time.sleep(0.05)
    return time.monotonic() - start
