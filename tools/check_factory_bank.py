#!/usr/bin/env python3
"""Checks the factory bank's programs against what a player expects of every program:

  - the pitch wheel bends it (a range of at least one semitone, on at least one VCO);
  - the modulation wheel changes it (vibrato or filter movement);
  - a program named as a pluck, clav, stab, bell or percussion sound dies away while its key is
    held: no VCA sustain, and a VCA decay short enough to fall by 20 dB within 2 seconds.

Usage: check_factory_bank.py BANK.xml    lists the programs that fail and exits 1, else exits 0
"""

import math
import sys
import xml.etree.ElementTree as ElementTree

DECAYING_NAMES = ("pluck", "clav", "stab", "bell", "perc")


def value(program, name):
    return float(program.get(name, "0"))


def decay_to_minus_20_db(knob):
    """Seconds a held note's VCA envelope takes from full level to -20 dB with no sustain: the
    decay is a one-pole fall of time constant 12.25 s times the knob's curve, or faster."""
    curve = 0.3 * knob ** 3 + 0.7 * knob ** 7
    return 12.25 * curve * math.log(10.0)


def pitch_wheel_semitones(program):
    return 24.0 * value(program, "paramvcopitchwheel")


def mod_wheel_amount(program):
    # Vibrato depth (the bank's document versions store it six times larger than the knob) or
    # filter movement, whichever is larger.
    return max(value(program, "paramlfovcomodwheel"), value(program, "paramlfovcfmodwheel"))


def decays_while_held(name):
    return any(word in name.lower() for word in DECAYING_NAMES)


# (what is checked, which programs, the fault when it does not hold)
CASES = [
    ("pitch wheel", lambda name: True,
     lambda p: None if pitch_wheel_semitones(p) >= 1.0 else
     "full pitch bend moves it by %.2f semitones" % pitch_wheel_semitones(p)),
    ("modulation wheel", lambda name: True,
     lambda p: None if mod_wheel_amount(p) >= 0.02 else "the modulation wheel does nothing"),
    ("no sustain while held", decays_while_held,
     lambda p: None if max(value(p, "paramsustainenv21"), value(p, "paramsustainenv22")) == 0.0 else
     "VCA sustain %.3f / %.3f" % (value(p, "paramsustainenv21"), value(p, "paramsustainenv22"))),
    ("falls 20 dB within 2 s", decays_while_held,
     lambda p: None if max(decay_to_minus_20_db(value(p, "paramdecayenv2" + l)) for l in "12") <= 2.0 else
     "VCA decay takes %.2f s to -20 dB" % max(decay_to_minus_20_db(value(p, "paramdecayenv2" + l)) for l in "12")),
]


def faults(root):
    found = []
    programs = root.find("programs")
    for program in programs if programs is not None else []:
        name = program.get("programname", "?")
        for what, applies, check in CASES:
            if applies(name):
                fault = check(program)
                if fault:
                    found.append("%s (%s): %s" % (name, what, fault))
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    root = ElementTree.parse(argv[1]).getroot()
    programs = root.find("programs")
    count = len(programs) if programs is not None else 0
    found = faults(root)
    for line in found:
        print(line)
    print("%d programs, %d faults" % (count, len(found)))
    return 1 if found or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
