#!/usr/bin/python3
"""Installs one real host from its kit into the build directory, once: the kit skips the steps
a previous run finished, so a second `make test` does not build it again.

    install_host.py KITS_ROOT BUILD_DIR synchronet|enigma
"""
import os
import subprocess
import sys
import time

import kits


def main():
    kits_root, build_dir, host = sys.argv[1:4]
    places = kits.Places(kits_root, build_dir)
    try:
        kits.check_can_install(places, host)
    except kits.Skip as why:
        print("skipped: %s" % why)
        return kits.SKIPPED
    mark = places.installed_mark(host)
    if os.path.exists(mark):
        os.remove(mark)
    os.makedirs(places.work(host), exist_ok=True)
    started = time.monotonic()
    # No standard input: a CI run has none, and nothing in a kit may wait for an answer.
    done = subprocess.run([os.path.join(places.kit(host), "install.sh"), places.work(host)],
                          stdin=subprocess.DEVNULL)
    if done.returncode != 0:
        print("%s's install.sh failed with exit code %d" % (host, done.returncode))
        return 1
    with open(mark, "w") as out:
        out.write("%.0f s\n" % (time.monotonic() - started))
    print("%s installed in %s (%.0f s)" % (host, places.work(host), time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
