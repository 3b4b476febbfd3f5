#!/usr/bin/python3
"""The real-host cases: how each host hands the door its caller, the door's command line as a
sysop types it into that host, and who calls. Run alone, it lists "NAME HOST" for CMake."""
from dataclasses import dataclass


@dataclass(frozen=True)
class HostCase:
    name: str
    host: str            # "synchronet" or "enigma"
    io: str              # "stdio" (a pty on fd 0/1) or "socket"
    drop_file: str       # "DOOR.SYS" or "DOOR32.SYS"
    args: str            # after the binary, with the host's placeholders (%# %H, {node} {srvPort})
    multi: bool = False  # Synchronet's "Multiple Concurrent Users"
    callers: tuple = ("cp437", "cp437")  # the terminals of the first and the second caller
    together: bool = False  # the second call comes while the first is in the door
    needs: str = None    # an option the door's --help must list, else the case is skipped


CASES = (
    HostCase("synchronet_stdio", "synchronet", "stdio", "DOOR.SYS", "RUF.CFG /FD",
             callers=("utf-8", "cp437")),
    HostCase("synchronet_stdio_multi", "synchronet", "stdio", "DOOR.SYS", "NODE%#.CFG /FD",
             multi=True, callers=("cp437", "utf-8"), together=True),
    HostCase("synchronet_socket", "synchronet", "socket", "DOOR32.SYS", "RUF.CFG --socket %H",
             callers=("cp437", "utf-8"), needs="--socket"),
    HostCase("synchronet_socket_multi", "synchronet", "socket", "DOOR32.SYS",
             "NODE%#.CFG --socket %H", multi=True, callers=("utf-8", "cp437"), together=True,
             needs="--socket"),
    HostCase("enigma_stdio", "enigma", "stdio", "DOOR.SYS", "NODE{node}.CFG /FD",
             callers=("cp437", "utf-8"), together=True),
    HostCase("enigma_socket", "enigma", "socket", "DOOR32.SYS",
             "NODE{node}.CFG --connect 127.0.0.1:{srvPort}", callers=("utf-8", "cp437"),
             together=True, needs="--connect"),
)


def case_named(name):
    for case in CASES:
        if case.name == name:
            return case
    raise KeyError("no real-host case %r" % name)


if __name__ == "__main__":
    for case in CASES:
        print(case.name, case.host)
