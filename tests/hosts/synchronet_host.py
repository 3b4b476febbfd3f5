"""The real Synchronet of the kit, as the tests use it: the door entry in xtrn.ini (through the
kit's add-door.sh), where it writes the drop file, test callers' accounts with the fields it
reads back from DOOR.SYS, its menus as the caller sees them, and its log."""
import json
import os
import re
import subprocess
import time

import kits
from caller_line import CallerLine

NODE = "%#"   # the node number in a command line
PASSWORD = "rufpass7"
# What a test caller's account holds before the door; DISTURBED is written over it while the
# door runs, so only Synchronet reading the door's DOOR.SYS back brings the first values back.
# Levels stay below 90: Synchronet never takes a sysop's level from the file.
EXPIRES = int(time.mktime((2031, 7, 15, 12, 0, 0, 0, 0, -1)))
READ_BACK = {"level": 50, "flags1": "ABC", "expires": EXPIRES, "minutes": 123}
DISTURBED = {"level": 51, "flags1": "XYZ", "expires": EXPIRES + 40 * 86400, "minutes": 321}
MENU_BACK = re.compile(r"Games External Programs[\s\S]*\[RUF\][\s\S]*Which or Quit:")


class SynchronetHost(kits.KitHost):
    name = "synchronet"
    caller_module = "synchronet_caller"
    node_placeholder = NODE
    reads_drop_file_back = ("DOOR.SYS",)  # with "modify user data"; DOOR32.SYS never

    def __init__(self, places):
        super().__init__(places)
        self.bbs = os.path.join(self.work, "bbs")

    # ---- configuration ----------------------------------------------------------------------
    def drop_file(self, case, node, door_dir):
        """Where Synchronet writes the drop file: the start-up directory for a single-user
        program, the node's directory when several nodes may run it."""
        folder = os.path.join(self.bbs, "node%d" % node) if case.multi else door_dir
        return os.path.join(folder, case.drop_file)

    def add_door(self, case, door_dir, binary):
        command = "%s %s" % (binary, case.args)
        extra = ["multi"] if case.multi else []
        kits.run_script(self.kit, "add-door.sh", self.work, "RUF", "ruf", door_dir, command,
                        case.io, *extra)

    # ---- callers ------------------------------------------------------------------------------
    def caller_alias(self, index):
        return "Ruf Caller%d" % index

    def real_name(self, index):
        return "Real Caller%d" % index

    def door_names(self, index):
        """The names the door may be given for the caller: DOOR.SYS has the alias."""
        return {self.caller_alias(index), self.real_name(index)}

    def prepare_caller(self, index):
        self._set_account(index, READ_BACK)

    def read_back_fields(self, index):
        return json.loads(self._account("get", self.caller_alias(index)))

    def disturb_read_back_fields(self, index):
        self._set_account(index, DISTURBED)

    def _set_account(self, index, fields):
        self._account("set", self.caller_alias(index), PASSWORD,
                      json.dumps(dict(fields, real_name=self.real_name(index))))

    def expected_read_back(self, index, before):
        """The account after the door, when Synchronet read the door's DOOR.SYS back."""
        flags = sum(1 << (ord(letter) - ord("A")) for letter in READ_BACK["flags1"])
        return dict(before, level=READ_BACK["level"], flags1=flags,
                    expires=time.strftime("%m/%d/%y", time.localtime(READ_BACK["expires"])),
                    minutes=READ_BACK["minutes"])

    def _account(self, *args):
        done = subprocess.run(
            [os.path.join(self.bbs, "exec", "jsexec"), "-n",
             os.path.join(os.path.dirname(os.path.abspath(__file__)), "synchronet_user.js"),
             *args], env=dict(os.environ, SBBSCTRL=os.path.join(self.bbs, "ctrl")),
            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        if done.returncode != 0:
            raise RuntimeError("jsexec %s: %s%s" % (args[0], done.stdout, done.stderr))
        return done.stdout.strip().splitlines()[-1]

    def call(self, index, encoding):
        """A caller logged on and at the main menu."""
        caller = self._caller.Caller(self.port, encoding=encoding)
        caller.login(self.caller_alias(index), PASSWORD)
        return CallerLine(caller, encoding)

    def open_door(self, line):
        line.caller.open_door("RUF")

    def back_at_menu(self, line):
        return MENU_BACK.search(line.text()) is not None

    # ---- what the host saw --------------------------------------------------------------------
    def door_complaints(self):
        """Lines the door wrote to its standard error (Synchronet logs each as "ruf: ...")."""
        with open(os.path.join(self.work, "sbbs.log"), errors="replace") as log:
            return [line.rstrip() for line in log if re.search(r"\bruf: ", line)]

    def door_exits(self):
        """Synchronet does not log a door's exit code."""
        return None
