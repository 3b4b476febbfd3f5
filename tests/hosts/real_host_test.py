#!/usr/bin/python3
"""One real-host case end to end: the real host runs on 127.0.0.1 with the installed door in its
door menu; a first caller opens the door, plays to the command prompt and a few turns, quits
and must be back at the host's menu; a second caller hangs up at the command prompt (while the
first plays, on the next node, when the case says so). Then the door's records must hold both
callers, the door must have logged no error and, where the host reads the drop file back, the
host must have taken the door's values from it.

    real_host_test.py KITS_ROOT BUILD_DIR CASE
"""
import os
import socket
import sys
import time
import traceback

import door_directory
import door_processes
import kits
import terminal_checks
from door_player import COMMAND, PRESS_ENTER, DoorPlayer
from enigma_host import EnigmaHost
from host_cases import case_named
from synchronet_host import SynchronetHost

HOSTS = {"synchronet": SynchronetHost, "enigma": EnigmaHost}
TURNS = 3
NODES = 4           # configuration files for the nodes a host may give a call
HANG_UP_SECONDS = 15  # Synchronet kills a door 10 s after the hang-up; ENiGMA only sends SIGHUP


def say(text):
    print("[%s] %s" % (time.strftime("%H:%M:%S"), text), flush=True)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def write_configs(case, host, door_dir):
    """The configuration file the command line names, one per node when it carries the node."""
    name = case.args.split()[0]
    if host.node_placeholder in name:
        for node in range(1, NODES + 1):
            door_directory.write_config(door_dir, name.replace(host.node_placeholder, str(node)),
                                        host.drop_file(case, node, door_dir))
    else:
        door_directory.write_config(door_dir, name, host.drop_file(case, 1, door_dir))


def identity(path):
    info = os.stat(path)
    return info.st_ino, info.st_mtime_ns


class Call:
    """One caller in the door: the line, the player, the door's process and its drop file."""

    def __init__(self, case, host, places, door_dir, index, known_pids):
        self.index = index
        self.line = host.call(index, case.callers[index - 1])
        say("caller %d (%s) at the host's main menu" % (index, self.line.encoding))
        self.raw_from = len(self.line.raw())
        self.player = DoorPlayer(self.line)
        host.open_door(self.line)
        self.pid, argv = door_processes.wait_for_new(places.door_binary(), door_dir, known_pids)
        self.player.answer_until(PRESS_ENTER)
        terminal_checks.check_introduction(self.line, self.raw_from)
        with open(os.path.join(door_dir, argv[1])) as config:
            self.drop_file = config.readline().strip()
        self.drop_identity = identity(self.drop_file)
        say("caller %d: door pid %d started with %s, drop file %s"
            % (index, self.pid, " ".join(argv[1:]), self.drop_file))

    def to_board(self):
        self.line.send(b"\r")
        self.player.answer_until(COMMAND)
        self.line.settle(0.3)  # the rest of the board may follow its prompt
        terminal_checks.check_board(self.line, self.raw_from)

    def drop_file_written_back(self):
        return os.path.exists(self.drop_file) and identity(self.drop_file) != self.drop_identity


def hang_up(call, case, host):
    call.line.hang_up()
    seconds = door_processes.wait_gone(call.pid, HANG_UP_SECONDS)
    say("caller %d hung up at the command prompt: the door ended %.1f s later"
        % (call.index, seconds))
    if case.drop_file in host.reads_drop_file_back and not call.drop_file_written_back():
        raise AssertionError("the door did not write %s back after the hang-up" % call.drop_file)


def play_and_quit(call, case, host):
    before, after = call.player.play_turns(TURNS, say)
    if before is None or after is None or after >= before:
        raise AssertionError("the draw pile went from %r to %r in %d turns:\n%s"
                             % (before, after, TURNS, call.line.text()))
    call.player.quit_to_host(lambda: host.back_at_menu(call.line))
    door_processes.wait_gone(call.pid, HANG_UP_SECONDS)
    terminal_checks.check_glyphs(call.line, call.raw_from)
    say("caller %d played %d turns, quit and is back at the host's menu" % (call.index, TURNS))
    if case.drop_file in host.reads_drop_file_back and not call.drop_file_written_back():
        raise AssertionError("the door did not write %s back" % call.drop_file)


def check_records(case, host, door_dir):
    names = door_directory.player_names(door_dir)
    for index in (1, 2):
        wanted = {name.upper() for name in host.door_names(index)}
        if not wanted & set(names):
            raise AssertionError("USER.RUF has no record of caller %d (%s): %r"
                                 % (index, " or ".join(sorted(wanted)), names))
    error = door_directory.error_log(door_dir)
    if error is not None:
        raise AssertionError("the door logged an error in GANTRY.ERR:\n" + error)
    complaints = host.door_complaints()
    if complaints:
        raise AssertionError("the door wrote to its standard error:\n" + "\n".join(complaints))
    exits = host.door_exits()
    if exits is not None:
        for index in (1, 2):
            if exits.get(index) != [(0, 0)]:
                raise AssertionError("the host saw caller %d's door end with %r, not exit code 0"
                                     % (index, exits.get(index)))
    say("USER.RUF holds %s; no error logged" % ", ".join(names))


def run(case, host, places):
    door_dir = places.door_directory(case.name)
    door_directory.make(door_dir, places.door_files())
    write_configs(case, host, door_dir)
    host.add_door(case, door_dir, places.door_binary())
    for index in (1, 2):
        host.prepare_caller(index)
    reads_back = case.drop_file in host.reads_drop_file_back
    before = host.read_back_fields(1) if reads_back else None
    port = free_port()
    host.start(port)
    say("%s listens on 127.0.0.1:%d; the door runs as %s %s"
        % (host.name, port, places.door_binary(), case.args))
    try:
        first = Call(case, host, places, door_dir, 1, set())
        if reads_back:
            host.disturb_read_back_fields(1)
        first.to_board()
        if case.together:
            second = Call(case, host, places, door_dir, 2, {first.pid})
            second.to_board()
            hang_up(second, case, host)
        play_and_quit(first, case, host)
        if reads_back:
            after = host.read_back_fields(1)
            expected = host.expected_read_back(1, before)
            if after != expected:
                raise AssertionError("the host did not take the door's DOOR.SYS back: the "
                                     "account holds %r, not %r" % (after, expected))
            say("%s read DOOR.SYS back: %r" % (host.name, after))
        if not case.together:
            second = Call(case, host, places, door_dir, 2, set())
            second.to_board()
            hang_up(second, case, host)
        check_records(case, host, door_dir)
    finally:
        host.stop()


def main():
    kits_root, build_dir, name = sys.argv[1:4]
    places = kits.Places(kits_root, build_dir)
    case = case_named(name)
    try:
        kits.check_installed(places, case.host)
        kits.check_door_option(places, case.needs)
    except kits.Skip as why:
        print("skipped: %s" % why)
        return kits.SKIPPED
    try:
        run(case, HOSTS[case.host](places), places)
    except Exception:  # every failure is this case's, with what the caller saw
        traceback.print_exc()
        return 1
    say("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
