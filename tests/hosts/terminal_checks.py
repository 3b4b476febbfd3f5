"""What a caller's terminal must show of the door through a real host, for a CP437 or a UTF-8
terminal: the door's line-drawing glyphs arrive as glyphs in the terminal's own character set,
and nothing is left on the screen that the terminal could not draw."""
import codecs
import re

from door_directory import BBS_NAME

FRAME = "\u2554\u2550\u2550"          # "╔══", the introduction's top-left corner
CARD = "\u250c\u2500\u2500\u2500\u2500\u2510"  # "┌────┐", a card's top edge
TITLE = re.compile("\u2561 RUF v[0-9.]+ \u255e")  # "╡ RUF v1.0 ╞" in the board's top edge
CP437_FRAME = b"\xc9\xcd\xcd"
UTF8_DOUBLE_LINE = "\u2550".encode("utf-8")  # "═" as UTF-8, never for a CP437 caller
# The character-set probe's three bytes as a CP437 terminal draws them; never left behind.
PROBE_GLYPHS = "\u2229\u2557\u2510"


def _fail(what, line):
    raise AssertionError("%s; the caller's screen (%s):\n%s" % (what, line.encoding, line.text()))


def check_glyphs(line, raw_from):
    """The bytes the door sent since raw_from are in the caller's character set."""
    raw = line.raw()[raw_from:]
    screen = line.text()
    if line.encoding == "utf-8":
        try:
            # Bytes may still be arriving: a character cut at the end is no fault.
            codecs.getincrementaldecoder("utf-8")().decode(raw, final=False)
        except UnicodeDecodeError as error:
            _fail("a UTF-8 caller got bytes that are no UTF-8 (%s)" % error, line)
        if "\ufffd" in screen:
            _fail("a UTF-8 caller's screen shows characters it could not decode", line)
    else:
        if UTF8_DOUBLE_LINE in raw:
            _fail("a CP437 caller got UTF-8 line drawing", line)
    if PROBE_GLYPHS in screen:
        _fail("the probe's glyphs were left on the screen", line)


def check_introduction(line, raw_from):
    """The door's first screen: its frame and the board's name from the configuration."""
    screen = line.text()
    if "Running on: " + BBS_NAME not in screen:
        _fail("no \"Running on: %s\" under the introduction" % BBS_NAME, line)
    if FRAME not in screen:
        _fail("the introduction's frame is not drawn in line-drawing glyphs", line)
    if line.encoding == "cp437" and CP437_FRAME not in line.raw()[raw_from:]:
        _fail("the frame did not reach a CP437 caller as CP437 bytes", line)
    check_glyphs(line, raw_from)


def check_board(line, raw_from):
    """The game's board at its command prompt."""
    screen = line.text()
    for text in ("Enter Command", "Games Left", CARD):
        if text not in screen:
            _fail("the board lacks %r" % text, line)
    if not TITLE.search(screen):
        _fail("the board's top edge lacks its framed title", line)
    check_glyphs(line, raw_from)
