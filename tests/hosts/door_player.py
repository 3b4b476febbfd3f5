"""The caller's part inside the door, over a real host: each prompt the door shows is found in
the bytes that reached the caller after the last one answered, and answered as a player would.
The turns draw a card and keep it, which is always a legal move."""
import re

COMMAND, WHICH_ONE, COLOUR, PLAY_DRAWN, PRESS_ENTER = (
    "command", "which one", "colour", "play drawn", "press enter")
PROMPTS = ((b"Enter Command ", COMMAND), (b"Which One? ", WHICH_ONE),
           (b"Choose The Play Color", COLOUR), (b"Play this card now? (Y/N)", PLAY_DRAWN),
           (b"to Continue", PRESS_ENTER))
ANSWERS = {WHICH_ONE: b"\r", COLOUR: b"R", PLAY_DRAWN: b"N", PRESS_ENTER: b"\r"}

PROMPT_SECONDS = 30   # the longest pause of the door is five seconds; the build is sanitized
DRAW_PILE = re.compile("\u2591(\\d+)\u2591")  # the number on the draw pile's back: "░93░"


class DoorError(AssertionError):
    pass


class DoorPlayer:
    def __init__(self, line):
        self.line = line
        self.offset = len(line.raw())  # the host's own menus before the door are not the door's

    def _find_prompt(self):
        raw = self.line.raw()
        found = None
        for text, prompt in PROMPTS:
            at = raw.find(text, self.offset)
            if at >= 0 and (found is None or at < found[0]):
                found = (at, len(text), prompt)
        return found

    def next_prompt(self, timeout=PROMPT_SECONDS):
        """The prompt the door waits at now; raises with the caller's screen when none came."""
        if not self.line.wait_until(lambda: self._find_prompt() is not None, timeout):
            raise DoorError("no prompt of the door within %d s; the caller's screen:\n%s"
                            % (timeout, self.line.text()))
        at, length, prompt = self._find_prompt()
        self.offset = at + length
        return prompt

    def answer_until(self, wanted):
        """Answers every other prompt until the door waits at `wanted`."""
        while True:
            prompt = self.next_prompt()
            if prompt == wanted:
                return
            self.line.send(ANSWERS[prompt])

    def to_command_prompt(self):
        """From the start of the door: the introduction, Enter, the board and its prompt."""
        self.answer_until(COMMAND)

    def draw_pile(self):
        self.line.settle(0.3)  # the rest of the board may follow its prompt
        match = DRAW_PILE.search(self.line.text())
        return int(match.group(1)) if match else None

    def play_turns(self, turns, say=lambda text: None):
        """Draws `turns` times, keeping each card, and waits for the command prompt after each
        (the computer has moved by then). Returns the draw pile before and after.
        A command prompt that comes back with no card drawn is told, with the bytes that came
        before it, and the draw is pressed again (twice at most), as a player would."""
        before = self.draw_pile()
        for turn in range(turns):
            pile = self.draw_pile()
            for press in range(3):
                # Only a prompt that comes after the key answers it: one the door showed again
                # before it (for another key the host passed on) is not this turn's.
                sent_at = len(self.line.raw())
                self.offset = max(self.offset, sent_at)
                self.line.send(b"=")
                self.answer_until(COMMAND)
                now = self.draw_pile()
                if pile is None or now is None or now < pile:
                    break
                say("turn %d, press %d: the command prompt came back with the draw pile still at"
                    " %d; the bytes before it: %r" % (turn + 1, press + 1, now,
                                                       self.line.raw()[sent_at:]))
        return before, self.draw_pile()

    def quit_to_host(self, back_at_host, timeout=PROMPT_SECONDS):
        """Quits with "+" and presses Enter through the closing screens until the host's own
        menu is back (`back_at_host` tells)."""
        self.line.send(b"+")
        while True:
            if not self.line.wait_until(
                    lambda: back_at_host() or self._find_prompt() is not None, timeout):
                raise DoorError("neither a prompt nor the host's menu within %d s after quitting;"
                                " the caller's screen:\n%s" % (timeout, self.line.text()))
            if self._find_prompt() is None:
                return
            prompt = self.next_prompt()
            if prompt in (COMMAND, WHICH_ONE, COLOUR, PLAY_DRAWN):
                raise DoorError("the door went on playing after the quit, at the %s prompt:\n%s"
                                % (prompt, self.line.text()))
            self.line.send(ANSWERS[prompt])
