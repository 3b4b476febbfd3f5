"""A caller's telnet line to a real host, through the kit's own caller.py (a pyte screen behind
it), with one way of waiting whichever kit it is: Synchronet's caller reads in a thread,
ENiGMA's is pumped by whoever waits."""
import importlib.util
import os
import sys
import time


def load_kit_caller(kit_dir, module_name):
    """The kit's caller.py as a module of its own name (both kits call theirs `caller`)."""
    if module_name in sys.modules:
        return sys.modules[module_name]
    found = importlib.util.spec_from_file_location(module_name, os.path.join(kit_dir, "caller.py"))
    module = importlib.util.module_from_spec(found)
    sys.modules[module_name] = module
    found.loader.exec_module(module)
    return module


class CallerLine:
    def __init__(self, caller, encoding, pump=None):
        self.caller = caller          # the kit's Caller, for the host's own menus
        self.encoding = encoding      # what the caller's terminal decodes: "cp437" or "utf-8"
        self._pump = pump or time.sleep

    def raw(self):
        """Every byte the host sent this caller, telnet commands removed."""
        return bytes(self.caller.raw)

    def text(self):
        return self.caller.text()

    def send(self, data):
        self.caller.send(data)

    def closed(self):
        return self.caller.closed

    def wait_until(self, condition, timeout):
        """True once condition() holds; False after timeout seconds."""
        end = time.monotonic() + timeout
        while True:
            if condition():
                return True
            if time.monotonic() >= end:
                return False
            self._pump(0.05)

    def settle(self, quiet=0.5, timeout=10.0):
        """Waits until nothing has arrived for `quiet` seconds."""
        end = time.monotonic() + timeout
        last, since = len(self.caller.raw), time.monotonic()
        while time.monotonic() < end:
            self._pump(0.05)
            now = len(self.caller.raw)
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return

    def hang_up(self):
        """The caller drops the line in the middle of whatever is going on."""
        self.caller.close()
