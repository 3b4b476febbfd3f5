"""Where the real BBS hosts' kits are, where the build keeps each installed host, and what a
host needs before it can run here. Whatever is missing is a plain reason to skip, never a
failure: the hosts are optional beside the project."""
import os
import shutil
import subprocess

from caller_line import load_kit_caller

SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these tests

# The kits' folders under ../shared/hosts/, by host.
KIT_FOLDERS = {"synchronet": "synchronet", "enigma": "enigma"}
NODE_MAJOR_NEEDED = 20  # ENiGMA's native modules (better-sqlite3 12)


class Skip(Exception):
    """A test that cannot run here; its text says why."""


class Places:
    """The kits' root and the build directory's folder for installed hosts and the door."""

    def __init__(self, kits_root, build_dir):
        self.kits_root = os.path.abspath(kits_root)
        self.hosts_dir = os.path.join(os.path.abspath(build_dir), "hosts")

    def kit(self, host):
        return os.path.join(self.kits_root, KIT_FOLDERS[host])

    def work(self, host):
        """The folder the kit installs the host into (the kits skip finished steps there)."""
        return os.path.join(self.hosts_dir, host)

    def installed_mark(self, host):
        return os.path.join(self.work(host), ".installed-by-ruf-tests")

    def door_prefix(self):
        """`make install PREFIX=` for the door the hosts run."""
        return os.path.join(self.hosts_dir, "ruf")

    def door_binary(self):
        return os.path.join(self.door_prefix(), "bin", "ruf")

    def door_files(self):
        return os.path.join(self.door_prefix(), "share", "ruf")

    def door_directory(self, case_name):
        return os.path.join(self.hosts_dir, "doors", case_name)


def node_major():
    """The major version of the `node` on PATH, or None."""
    node = shutil.which("node")
    if not node:
        return None
    try:
        out = subprocess.run([node, "-p", "process.versions.node.split('.')[0]"],
                             capture_output=True, text=True, timeout=30).stdout
        return int(out.strip())
    except (OSError, ValueError, subprocess.TimeoutExpired):
        return None


def check_can_install(places, host):
    """Raises Skip when the kit is not beside the project or the machine lacks what the kit
    cannot install itself."""
    kit = places.kit(host)
    if not os.path.isfile(os.path.join(kit, "install.sh")):
        raise Skip("no host kit at %s (the real hosts are not beside the project)" % kit)
    if host == "enigma":
        major = node_major()
        if major is None or major < NODE_MAJOR_NEEDED:
            raise Skip("ENiGMA needs Node.js %d or newer on PATH (found: %s; Debian 12's own "
                       "nodejs is 18)" % (NODE_MAJOR_NEEDED,
                                          "none" if major is None else "version %d" % major))


def check_installed(places, host):
    """Raises Skip when the host could not be installed here; the install test says why."""
    check_can_install(places, host)
    if not os.path.isfile(places.installed_mark(host)):
        raise Skip("%s is not installed in %s (see the test RealHostInstall.%s)"
                   % (host, places.work(host), host))


def check_door_option(places, option):
    """Raises Skip when this door's --help does not list the option the case needs."""
    if option is None:
        return
    out = subprocess.run([places.door_binary(), "--help"], capture_output=True,
                         timeout=30).stdout.decode("latin-1")
    if option not in out:
        raise Skip("this ruf has no %s" % option)


def run_script(kit, script, *args):
    """Runs one of a kit's scripts (add-door.sh, start.sh, stop.sh); its output, or an error
    with what it said."""
    done = subprocess.run([os.path.join(kit, script), *args], stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        raise RuntimeError("%s failed (%d):\n%s%s" % (script, done.returncode, done.stdout,
                                                      done.stderr))
    return done.stdout


class KitHost:
    """What both hosts do the same way: a kit folder, an install folder, and the kit's own
    scripts to start and stop the host there. A host names itself and its kit's caller module."""

    name = None
    caller_module = None

    def __init__(self, places):
        self.kit = places.kit(self.name)
        self.work = places.work(self.name)
        self._caller = load_kit_caller(self.kit, self.caller_module)
        self.port = None

    def start(self, port):
        self.stop()  # one left running by an interrupted run of this build's tests
        run_script(self.kit, "start.sh", self.work, str(port))
        self.port = port

    def stop(self):
        run_script(self.kit, "stop.sh", self.work)

