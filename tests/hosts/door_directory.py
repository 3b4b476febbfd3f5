"""The door's directory as a sysop sets it up from `make install`: the installed screens and
sample files, one configuration file per name the host's command line asks for, and a look at
the records the door kept there."""
import os
import shutil

BBS_NAME = "Ruf Real Host"
PLAYER_RECORD = 50      # USER.RUF: the name in 30 blanks-padded upper-case bytes, then the rest
PLAYER_NAME_BYTES = 30


def make(path, installed_files):
    """A fresh door directory with the files `make install` put in share/ruf."""
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    for name in os.listdir(installed_files):
        shutil.copy(os.path.join(installed_files, name), path)


def write_config(path, name, drop_file):
    """A configuration file as a sysop types it: the drop file, the board and sysop, then the
    game's settings (three games a day, no closing screen)."""
    lines = [drop_file, BBS_NAME, "Sam", "Sysop", "0", "Y", "Y", "3", "N", "NONE"]
    with open(os.path.join(path, name), "w") as out:
        out.write("\n".join(lines) + "\n")


def player_names(path):
    """The names in USER.RUF, in file order; raises when the file is torn."""
    with open(os.path.join(path, "USER.RUF"), "rb") as records:
        data = records.read()
    if len(data) % PLAYER_RECORD:
        raise AssertionError("USER.RUF is %d bytes, not whole %d-byte records"
                             % (len(data), PLAYER_RECORD))
    return [data[at:at + PLAYER_NAME_BYTES].decode("cp437").rstrip()
            for at in range(0, len(data), PLAYER_RECORD)]


def error_log(path):
    """GANTRY.ERR's text, or None when the door logged no error."""
    try:
        with open(os.path.join(path, "GANTRY.ERR"), "rb") as log:
            return log.read().decode("cp437")
    except FileNotFoundError:
        return None
