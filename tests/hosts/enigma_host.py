"""The real ENiGMA-1/2 of the kit, as the tests use it: the door's menu entry (through the kit's
add-door.sh), where it writes the drop file, new callers applying for an account, its doors
menu as the caller sees it, and the door exits it logs."""
import json
import os
import time

import kits
from caller_line import CallerLine

NODE = "{node}"  # the node number in a door's args
PASSWORD = "Qz7secret"
# ENiGMA's drop-file kinds and the names it gives the files, by the name a case asks for.
DROP_FILES = {"DOOR.SYS": ("DOOR", "DOOR.SYS"), "DOOR32.SYS": ("DOOR32", "door32.sys")}


class EnigmaHost(kits.KitHost):
    name = "enigma"
    caller_module = "enigma_caller"
    node_placeholder = NODE
    reads_drop_file_back = ()  # it deletes the drop file once the door has exited

    def __init__(self, places):
        super().__init__(places)
        self.root = os.path.join(self.work, "enigma-bbs")
        self._achievement_answered = None
        # Accounts are kept from run to run: every run applies with names of its own.
        self.tag = "%08d" % (int(time.time() * 10) % 10 ** 8)

    # ---- configuration ----------------------------------------------------------------------
    def drop_file(self, case, node, door_dir):
        """ENiGMA writes the drop file under its own directory, one folder per node."""
        return os.path.join(self.root, "drop", "node%d" % node, DROP_FILES[case.drop_file][1])

    def add_door(self, case, door_dir, binary):
        kits.run_script(self.kit, "add-door.sh", self.work, "RUF", "ruf", binary, door_dir,
                        case.io, "cp437", DROP_FILES[case.drop_file][0], *case.args.split())

    # ---- callers ------------------------------------------------------------------------------
    def handle(self, index):
        return "Rc%dt%s" % (index, self.tag)

    def real_name(self, index):
        return "Ruf Caller%d %s" % (index, self.tag)

    def door_names(self, index):
        """The names the door may be given for the caller: DOOR.SYS has the real name."""
        return {self.real_name(index), self.handle(index)}

    def prepare_caller(self, index):
        """Nothing: each call applies for a new account."""

    def call(self, index, encoding):
        """A new caller at the main menu. ENiGMA sends UTF-8 to terminals it takes for *nix
        ones, so a UTF-8 caller says it is an xterm."""
        caller = self._caller.Caller(self.port, encoding=encoding,
                                     ttype=b"xterm" if encoding == "utf-8" else b"ansi")
        caller.apply_new_user(self.handle(index), self.real_name(index),
                              "%s@example.com" % self.handle(index).lower(), PASSWORD)
        return CallerLine(caller, encoding, pump=caller.pump)

    def open_door(self, line):
        line.caller.open_doors_menu()
        line.caller.open_door("RUF")

    def back_at_menu(self, line):
        """The doors menu is back. An achievement the host shows on the way (a new caller's first
        door) waits for a key: press Enter once it is drawn, once for each such screen."""
        text = line.text()
        if "Doors Menu" in text:
            return True
        if "ACHIEVEMENT" in text:
            line.settle(0.5)
            if line.text() != self._achievement_answered:
                self._achievement_answered = line.text()
                line.send(b"\r")
        return False

    # ---- what the host saw --------------------------------------------------------------------
    def door_complaints(self):
        """The door's standard error is the caller's terminal here: nothing to read."""
        return []

    def door_exits(self):
        """{caller index: [(exit code, signal), ...]} of the doors this run's callers ran."""
        callers = {self.handle(index): index for index in (1, 2)}
        exits = {}
        with open(os.path.join(self.root, "logs", "enigma-bbs.log"), errors="replace") as log:
            for line in log:
                if '"Door exited"' not in line:
                    continue
                entry = json.loads(line)
                if entry.get("username") in callers:
                    exits.setdefault(callers[entry["username"]], []).append(
                        (entry.get("exitCode"), entry.get("signal")))
        return exits
