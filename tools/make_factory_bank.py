#!/usr/bin/env python3
"""Writes the factory bank (resources/factory-bank.xml) from the sound recipes below.

Every program is designed from a recipe for its category: a few readable ranges per parameter,
from which a fixed-seed generator picks values, so the bank is the same on every run.
The bank holds programs in the three older document formats (1, 2 and 3), as the plug-in's
reader upgrades them on load:
  version 1: free LFO rates on the old curve, no envelope roll-off, eight calibration records
             without VCO-2 detune and pan, some programs with per-layer arpeggiator sync modes;
  version 2: eight calibration records with VCO-2 detune;
  version 3: twelve calibration records with all seven values.
In all three the VCO-2 sync switch is continuous (below 0.5 syncs) and the modulation-wheel
vibrato depth is on a six times larger scale.

After its recipe, every program gets the same finishing touches (none of which draws from the
dice, so the sounds stay as designed):
  - the pitch wheel bends both VCOs by two semitones, unless the recipe asks for another range;
  - the modulation wheel does something audible: vibrato, or filter movement where the recipe
    says vibrato does not suit;
  - programs named as plucks, clavs, stabs, bells or percussion decay to silence while the key
    is held;
  - its level correction from tools/factory_bank_levels.tsv, written by the bank's loudness
    meter (tools/banklevel), goes into the master volume and, past its top, the layers' VCA
    volume; so every program plays at about the same loudness without clipping.

Usage: make_factory_bank.py [output]        write the bank (default: resources/factory-bank.xml)
       make_factory_bank.py --check FILE    exit 1 when FILE differs from what would be written
"""

import math
import random
import sys
from pathlib import Path

SEED = 7151
FACTORY_PATH = "/Users/factory/Documents/ORV-Q-7/presets/"
LEVEL_TABLE = Path(__file__).resolve().parent / "factory_bank_levels.tsv"

# ---------------------------------------------------------------------------------------------
# Parameters in host order. Layer stems are written with "1" (lower) and "2" (upper); envelope
# stems with the envelope digit first.
GLOBALS_HEAD = ["mastervolume", "mastertune", "masteroctave", "numberofvoices", "keymode",
                "panelmodelowhigh", "balance", "holdUpper", "holdLower", "paramportamentoamount",
                "paramportamentomode", "paramportamentotimemode", "paramvcopitchwheel",
                "paramvcopitchwheeldest", "paramvcfpitchwheel", "paramlfovcomodwheel",
                "paramlfovcfmodwheel", "paramfxlock"]
LAYER_A = ["assignmode", "pan", "finetune", "vcotone", "drivetone", "resonancetone", "envtone",
           "arprate", "arpsync", "arprange", "arpmode"]
LAYER_B = ["lforate", "lfosync", "lfodelay", "lfowaveform", "lfotrigger", "vcomodulatorlfoamount",
           "vcomodulatorenvamount", "vcomodulatorvcodestination", "vcomodulatorpwmamount",
           "vcomodulatorpwmsource", "vcomodulatorpwmsourceinv"]
ENV_STEMS = ["paramattackenv", "paramdecayenv", "paramsustainenv", "paramreleaseenv",
             "paramkeyfollowenv"]
LAYER_C = ["vcomix", "vco1crossamount", "vco1range", "vco1wave", "vco2range", "vco2wave",
           "vco2finetune", "vco2sync", "vco2lowfreq", "paramhpcutoff", "paramfiltercutoff",
           "paramfilterresonance", "paramfilterslope", "paramfilterenvelope",
           "paramfilterenvelopesource", "paramfilterlfo", "paramfilterkeyfollow",
           "paramfiltervelocity", "paramvcaamount", "paramvcalfoamount", "paramvcavelocityamount",
           "mpeCutoff", "mpeVolume", "unisonoVoices", "unisonoDetune", "unisonoSpread"]
GLOBALS_TAIL = ["chorusOne", "chorusTwo", "delayDryWet", "delayTime", "delaySync", "delaySpread",
                "delayLowCut", "delayHighCut", "delayFeedback", "engineoff", "mpeEnabled",
                "pitchwheel", "modulationwheel", "midilearn", "midiclear", "midiclock", "presetup",
                "presetdown"]
# Never in a program: session switches, and the parameters newer than the bank.
NOT_STORED = {"paramfxlock", "midilearn", "midiclear", "midiclock", "presetup", "presetdown"}
TONE_STEMS = ["vcotone", "drivetone", "resonancetone"]


def layer_stems():
    stems = list(LAYER_A) + list(LAYER_B)
    for env in ("1", "2"):
        stems += [s + env for s in ENV_STEMS]
    return stems + list(LAYER_C)


def host_order():
    ids = list(GLOBALS_HEAD)
    for stem in LAYER_A:
        ids += [stem + "1", stem + "2"]
    ids.append("arpsyncmode")
    for stem in LAYER_B:
        ids += [stem + "1", stem + "2"]
    for env in ("1", "2"):
        for stem in ENV_STEMS:
            ids += [stem + env + "1", stem + env + "2"]
    for stem in LAYER_C:
        ids += [stem + "1", stem + "2"]
    ids += GLOBALS_TAIL
    return [i for i in ids if i not in NOT_STORED]


# Normalised start values (value / maximum) of a fresh instance.
GLOBAL_DEFAULTS = {
    "mastervolume": 0.5, "mastertune": 0.5, "masteroctave": 0.5, "numberofvoices": 5 / 11,
    "keymode": 1.0, "panelmodelowhigh": 1.0, "balance": 0.5, "holdUpper": 0.0, "holdLower": 0.0,
    "paramportamentoamount": 0.0, "paramportamentomode": 0.0, "paramportamentotimemode": 0.0,
    "paramvcopitchwheel": 0.0, "paramvcopitchwheeldest": 0.0, "paramvcfpitchwheel": 0.0,
    "paramlfovcomodwheel": 0.0, "paramlfovcfmodwheel": 0.0, "arpsyncmode": 1 / 3,
    "chorusOne": 0.0, "chorusTwo": 0.0, "delayDryWet": 0.0, "delayTime": 0.5, "delaySync": 0.0,
    "delaySpread": 0.5, "delayLowCut": 1.0, "delayHighCut": 0.0, "delayFeedback": 0.0,
    "engineoff": 0.0, "mpeEnabled": 0.0, "pitchwheel": 0.5, "modulationwheel": 0.0,
}
LAYER_DEFAULTS = {
    "assignmode": 2 / 3, "pan": 0.5, "finetune": 0.5, "vcotone": 0.0, "drivetone": 0.0,
    "resonancetone": 0.0, "envtone": 0.0, "arprate": 0.0, "arpsync": 0.0, "arprange": 0.0,
    "arpmode": 0.0, "lforate": 0.2, "lfosync": 0.0, "lfodelay": 0.0, "lfowaveform": 0.0,
    "lfotrigger": 0.0, "vcomodulatorlfoamount": 0.5, "vcomodulatorenvamount": 0.5,
    "vcomodulatorvcodestination": 0.0, "vcomodulatorpwmamount": 0.0, "vcomodulatorpwmsource": 0.0,
    "vcomodulatorpwmsourceinv": 0.0,
    "paramattackenv1": 0.0, "paramdecayenv1": 0.0, "paramsustainenv1": 1.0,
    "paramreleaseenv1": 0.0, "paramkeyfollowenv1": 1.0,
    "paramattackenv2": 0.0, "paramdecayenv2": 0.0, "paramsustainenv2": 1.0,
    "paramreleaseenv2": 0.0, "paramkeyfollowenv2": 1.0,
    "vcomix": 0.5, "vco1crossamount": 0.0, "vco1range": 0.34, "vco1wave": 0.2, "vco2range": 0.34,
    "vco2wave": 0.2, "vco2finetune": 0.5, "vco2sync": 0.5, "vco2lowfreq": 1.0,
    "paramhpcutoff": 0.0, "paramfiltercutoff": 1.0, "paramfilterresonance": 0.0,
    "paramfilterslope": 0.0, "paramfilterenvelope": 0.5, "paramfilterenvelopesource": 0.0,
    "paramfilterlfo": 0.5, "paramfilterkeyfollow": 0.5, "paramfiltervelocity": 0.0,
    "paramvcaamount": 0.5, "paramvcalfoamount": 0.5, "paramvcavelocityamount": 0.0,
    "mpeCutoff": 0.0, "mpeVolume": 0.0, "unisonoVoices": 1.0, "unisonoDetune": 0.1,
    "unisonoSpread": 0.0,
}

# ---------------------------------------------------------------------------------------------
# Panel positions, as normalised values.
KEY_DUAL, KEY_SPLIT, KEY_WHOLE = 0.0, 0.5, 1.0
SOLO, UNISON, POLY1, POLY2 = 0.0, 1 / 3, 2 / 3, 1.0
FEET = {16: 0.0, 8: 1 / 3, 4: 2 / 3, 2: 1.0}              # VCO-1 range
TRI, SAW1, RECT1, PULSE = 0.0, 1 / 3, 2 / 3, 1.0          # VCO-1 waves
SINE, SAW2, RECT2, NOISE = 0.0, 1 / 3, 2 / 3, 1.0         # VCO-2 waves
LFO_SINE, LFO_SAW, LFO_PULSE, LFO_RANDOM = 0.0, 1 / 3, 2 / 3, 1.0
ENV1_SOURCE, ENV2_SOURCE = 1.0, 0.0                      # filter envelope source
PWM_ENV1, PWM_ENV2, PWM_MANUAL, PWM_LFO = 0.0, 1 / 3, 2 / 3, 1.0
MOD_VCO2, MOD_BOTH, MOD_VCO1, MOD_XMOD = 0.0, 1 / 3, 2 / 3, 1.0
ARP_UP, ARP_DOWN, ARP_UPDOWN, ARP_RANDOM = 0.25, 0.5, 0.75, 1.0
PORTA_ON, PORTA_AUTO = 1 / 3, 2 / 3


def vco2_semitones(semitones):
    """VCO-2 range for a transposition of -36..0 semitones (0 is the top of the knob)."""
    return 1.0 if semitones >= 0 else (semitones + 36 + 0.5) / 36


def voices(n):
    return (n - 1) / 11


class Dice:
    """Fixed-seed choices, rounded so the text of every value is short and stable."""

    def __init__(self, seed):
        self.rng = random.Random(seed)

    def r(self, low, high):
        return round(low + (high - low) * self.rng.random(), 3)

    def pick(self, options):
        return options[int(self.rng.random() * len(options)) % len(options)]

    def chance(self, p):
        return self.rng.random() < p


# ---------------------------------------------------------------------------------------------
# Recipes. Each returns the values of one layer (stems without the layer digit); `fx` collects
# global settings (effects, wheels, portamento, voices).

def bass(d, fx):
    fx.setdefault("numberofvoices", voices(d.pick([1, 4, 6])))
    fx.setdefault("paramlfovcfmodwheel", 0.2)  # vibrato blurs a bass line: the wheel opens a wah
    mono = fx["numberofvoices"] == 0.0
    if d.chance(0.4):
        fx.update(paramportamentomode=PORTA_AUTO, paramportamentoamount=d.r(0.1, 0.3))
    return {
        "assignmode": SOLO if mono else POLY1,
        "vco1range": d.pick([FEET[16], FEET[8]]), "vco1wave": d.pick([SAW1, RECT1, PULSE]),
        "vco2range": vco2_semitones(d.pick([-36, -24])), "vco2wave": d.pick([SAW2, RECT2, SINE]),
        "vco2finetune": d.r(0.5, 0.53), "vcomix": d.r(0.3, 0.6),
        "paramfiltercutoff": d.r(0.2, 0.42), "paramfilterresonance": d.r(0.1, 0.45),
        "paramfilterenvelope": d.r(0.68, 0.86), "paramfilterenvelopesource": ENV1_SOURCE,
        "paramfilterkeyfollow": d.r(0.55, 0.7), "paramfiltervelocity": d.r(0.1, 0.35),
        "paramattackenv1": 0.0, "paramdecayenv1": d.r(0.22, 0.42), "paramsustainenv1": d.r(0.05, 0.35),
        "paramreleaseenv1": d.r(0.08, 0.18),
        "paramattackenv2": 0.0, "paramdecayenv2": d.r(0.3, 0.5), "paramsustainenv2": d.r(0.55, 0.9),
        "paramreleaseenv2": d.r(0.06, 0.16),
        "paramvcaamount": d.r(0.55, 0.62), "paramvcavelocityamount": d.r(0.2, 0.5),
        "drivetone": d.r(0.1, 0.5), "resonancetone": d.r(0.0, 0.4),
    }


def lead(d, fx):
    fx.setdefault("numberofvoices", voices(d.pick([1, 4])))
    fx.update(paramportamentomode=d.pick([PORTA_ON, PORTA_AUTO]), paramportamentoamount=d.r(0.15, 0.4),
              delayDryWet=d.r(0.15, 0.3), delaySync=1.0, delayTime=d.pick([0.15, 0.3]),
              delayFeedback=d.r(0.3, 0.5), paramlfovcomodwheel=d.r(0.05, 0.12))
    unison = d.chance(0.4)
    values = {
        "assignmode": UNISON if unison else SOLO,
        "vco1range": d.pick([FEET[8], FEET[4]]), "vco1wave": d.pick([SAW1, PULSE]),
        "vco2range": vco2_semitones(d.pick([-24, -17, -12])), "vco2wave": d.pick([SAW2, RECT2]),
        "vco2finetune": d.r(0.51, 0.55), "vcomix": d.r(0.35, 0.6),
        "vcomodulatorpwmamount": d.r(0.2, 0.6), "vcomodulatorpwmsource": PWM_LFO,
        "lforate": d.r(0.35, 0.5), "lfodelay": d.r(0.3, 0.6), "lfowaveform": LFO_SINE,
        "paramfiltercutoff": d.r(0.45, 0.72), "paramfilterresonance": d.r(0.15, 0.5),
        "paramfilterenvelope": d.r(0.6, 0.75), "paramfilterenvelopesource": ENV1_SOURCE,
        "paramfilterkeyfollow": d.r(0.6, 0.8),
        "paramattackenv1": d.r(0.0, 0.15), "paramdecayenv1": d.r(0.35, 0.55), "paramsustainenv1": d.r(0.4, 0.7),
        "paramreleaseenv1": d.r(0.2, 0.35),
        "paramattackenv2": d.r(0.0, 0.08), "paramdecayenv2": d.r(0.4, 0.6), "paramsustainenv2": d.r(0.8, 1.0),
        "paramreleaseenv2": d.r(0.2, 0.35),
        "paramvcavelocityamount": d.r(0.1, 0.4), "drivetone": d.r(0.2, 0.7),
    }
    if unison:
        values.update(unisonoVoices=d.pick([0.25, 0.5, 0.75]), unisonoDetune=d.r(0.15, 0.35),
                      unisonoSpread=d.r(0.4, 0.8))
    return values


def pad(d, fx):
    fx.setdefault("numberofvoices", voices(d.pick([8, 10, 12])))
    fx.update(chorusOne=d.pick([0.0, 1.0]), chorusTwo=d.pick([1.0, 0.6]), paramlfovcomodwheel=d.r(0.04, 0.1),
              delayDryWet=d.r(0.1, 0.25), delayTime=d.r(0.55, 0.75), delayFeedback=d.r(0.35, 0.55),
              delaySpread=d.r(0.2, 0.4))
    return {
        "assignmode": POLY2,
        "vco1range": FEET[8], "vco1wave": d.pick([SAW1, PULSE, TRI]),
        "vco2range": vco2_semitones(d.pick([-24, -12])), "vco2wave": d.pick([SAW2, RECT2]),
        "vco2finetune": d.r(0.52, 0.57), "vcomix": d.r(0.4, 0.6),
        "vcomodulatorpwmamount": d.r(0.3, 0.7), "vcomodulatorpwmsource": PWM_LFO,
        "lforate": d.r(0.12, 0.3), "lfowaveform": d.pick([LFO_SINE, LFO_SAW]),
        "paramfiltercutoff": d.r(0.32, 0.58), "paramfilterresonance": d.r(0.05, 0.3),
        "paramfilterenvelope": d.r(0.55, 0.66), "paramfilterenvelopesource": ENV1_SOURCE,
        "paramfilterlfo": d.r(0.53, 0.6), "paramhpcutoff": d.r(0.05, 0.2),
        "paramattackenv1": d.r(0.5, 0.75), "paramdecayenv1": d.r(0.6, 0.8), "paramsustainenv1": d.r(0.5, 0.8),
        "paramreleaseenv1": d.r(0.55, 0.75),
        "paramattackenv2": d.r(0.45, 0.7), "paramdecayenv2": d.r(0.6, 0.8), "paramsustainenv2": d.r(0.85, 1.0),
        "paramreleaseenv2": d.r(0.55, 0.75),
        "vcotone": d.r(0.0, 0.3),
    }


def strings(d, fx):
    fx.setdefault("numberofvoices", voices(12))
    fx.update(chorusTwo=1.0, chorusOne=d.pick([0.0, 0.5]), paramlfovcomodwheel=d.r(0.05, 0.1))
    return {
        "assignmode": POLY2,
        "vco1range": d.pick([FEET[8], FEET[4]]), "vco1wave": SAW1,
        "vco2range": vco2_semitones(d.pick([-24, -12])), "vco2wave": SAW2,
        "vco2finetune": d.r(0.53, 0.56), "vcomix": 0.5,
        "lforate": d.r(0.4, 0.55), "lfodelay": d.r(0.4, 0.7), "vcomodulatorlfoamount": d.r(0.52, 0.56),
        "vcomodulatorvcodestination": MOD_BOTH,
        "paramfiltercutoff": d.r(0.5, 0.72), "paramfilterresonance": d.r(0.0, 0.15),
        "paramfilterenvelope": d.r(0.52, 0.6), "paramhpcutoff": d.r(0.12, 0.3),
        "paramattackenv2": d.r(0.35, 0.55), "paramdecayenv2": d.r(0.5, 0.7), "paramsustainenv2": d.r(0.8, 0.95),
        "paramreleaseenv2": d.r(0.45, 0.62),
        "paramvcavelocityamount": d.r(0.1, 0.3),
    }


def brass(d, fx):
    fx.setdefault("numberofvoices", voices(d.pick([6, 8])))
    fx.update(chorusOne=d.pick([0.0, 1.0]), paramlfovcomodwheel=d.r(0.06, 0.12))
    return {
        "assignmode": POLY1,
        "vco1range": FEET[8], "vco1wave": SAW1,
        "vco2range": vco2_semitones(-24), "vco2wave": d.pick([SAW2, RECT2]),
        "vco2finetune": d.r(0.51, 0.54), "vcomix": d.r(0.35, 0.55),
        "paramfiltercutoff": d.r(0.25, 0.4), "paramfilterresonance": d.r(0.05, 0.25),
        "paramfilterenvelope": d.r(0.72, 0.85), "paramfilterenvelopesource": ENV1_SOURCE,
        "paramfiltervelocity": d.r(0.2, 0.4), "paramfilterkeyfollow": d.r(0.6, 0.75),
        "paramattackenv1": d.r(0.2, 0.32), "paramdecayenv1": d.r(0.35, 0.5), "paramsustainenv1": d.r(0.45, 0.65),
        "paramreleaseenv1": d.r(0.2, 0.3),
        "paramattackenv2": d.r(0.12, 0.22), "paramdecayenv2": d.r(0.4, 0.55), "paramsustainenv2": d.r(0.8, 0.95),
        "paramreleaseenv2": d.r(0.2, 0.3),
        "paramvcavelocityamount": d.r(0.2, 0.4), "drivetone": d.r(0.1, 0.4),
    }


def keys(d, fx):
    fx.setdefault("numberofvoices", voices(d.pick([8, 12])))
    fx.setdefault("paramlfovcomodwheel", 0.06)
    fx.update(chorusOne=d.pick([1.0, 0.0]), delayDryWet=d.pick([0.0, d.r(0.1, 0.2)]), delaySync=1.0,
              delayTime=0.3, delayFeedback=d.r(0.2, 0.35))
    return {
        "assignmode": POLY1,
        "vco1range": d.pick([FEET[8], FEET[4]]), "vco1wave": d.pick([TRI, RECT1, PULSE]),
        "vco2range": vco2_semitones(d.pick([-24, -12, 0])), "vco2wave": d.pick([SINE, RECT2]),
        "vco2finetune": d.r(0.5, 0.52), "vcomix": d.r(0.3, 0.6),
        "vcomodulatorpwmamount": d.r(0.0, 0.4), "vcomodulatorpwmsource": PWM_ENV1,
        "paramfiltercutoff": d.r(0.45, 0.68), "paramfilterresonance": d.r(0.0, 0.2),
        "paramfilterenvelope": d.r(0.6, 0.72), "paramfilterenvelopesource": ENV1_SOURCE,
        "paramfiltervelocity": d.r(0.3, 0.5),
        "paramattackenv1": 0.0, "paramdecayenv1": d.r(0.45, 0.6), "paramsustainenv1": d.r(0.0, 0.3),
        "paramreleaseenv1": d.r(0.3, 0.4), "paramkeyfollowenv1": 0.0,
        "paramattackenv2": 0.0, "paramdecayenv2": d.r(0.55, 0.68), "paramsustainenv2": d.r(0.0, 0.35),
        "paramreleaseenv2": d.r(0.3, 0.42), "paramkeyfollowenv2": 0.0,
        "paramvcavelocityamount": d.r(0.4, 0.7), "envtone": d.r(0.2, 0.6),
    }


def poly(d, fx):
    fx.setdefault("numberofvoices", voices(d.pick([6, 8, 10])))
    fx.update(chorusOne=d.pick([0.0, 1.0]), paramlfovcomodwheel=d.r(0.05, 0.1))
    return {
        "assignmode": d.pick([POLY1, POLY2]),
        "vco1range": FEET[8], "vco1wave": d.pick([SAW1, PULSE]),
        "vco2range": vco2_semitones(d.pick([-24, -17, -12])), "vco2wave": d.pick([SAW2, RECT2]),
        "vco2finetune": d.r(0.51, 0.55), "vcomix": d.r(0.35, 0.65),
        "vcomodulatorpwmamount": d.r(0.1, 0.5), "vcomodulatorpwmsource": d.pick([PWM_ENV2, PWM_LFO]),
        "lforate": d.r(0.25, 0.45),
        "paramfiltercutoff": d.r(0.35, 0.6), "paramfilterresonance": d.r(0.1, 0.4),
        "paramfilterenvelope": d.r(0.62, 0.78), "paramfilterenvelopesource": ENV1_SOURCE,
        "paramattackenv1": d.r(0.0, 0.2), "paramdecayenv1": d.r(0.4, 0.6), "paramsustainenv1": d.r(0.2, 0.5),
        "paramreleaseenv1": d.r(0.3, 0.45),
        "paramattackenv2": d.r(0.0, 0.15), "paramdecayenv2": d.r(0.45, 0.6), "paramsustainenv2": d.r(0.6, 0.9),
        "paramreleaseenv2": d.r(0.3, 0.45),
        "paramvcavelocityamount": d.r(0.2, 0.5),
    }


def arp(d, fx):
    fx.setdefault("numberofvoices", voices(6))
    fx.setdefault("paramlfovcfmodwheel", 0.2)  # a sequence stays in tune; the wheel moves its filter
    fx.update(delayDryWet=d.r(0.2, 0.35), delaySync=1.0, delayTime=d.pick([0.15, 0.2, 0.3]),
              delayFeedback=d.r(0.35, 0.55), chorusOne=d.pick([0.0, 1.0]))
    return {
        "assignmode": POLY1,
        "arpmode": d.pick([ARP_UP, ARP_DOWN, ARP_UPDOWN, ARP_RANDOM]), "arprate": d.r(0.45, 0.7),
        "arpsync": 1.0, "arprange": d.pick([0.0, 1 / 3, 2 / 3]),
        "vco1range": d.pick([FEET[8], FEET[4]]), "vco1wave": d.pick([SAW1, RECT1, PULSE]),
        "vco2range": vco2_semitones(d.pick([-24, -12, -17])), "vco2wave": d.pick([SAW2, RECT2, SINE]),
        "vco2finetune": d.r(0.5, 0.53), "vcomix": d.r(0.3, 0.6),
        "paramfiltercutoff": d.r(0.3, 0.55), "paramfilterresonance": d.r(0.3, 0.6),
        "paramfilterenvelope": d.r(0.68, 0.82), "paramfilterenvelopesource": ENV1_SOURCE,
        "paramattackenv1": 0.0, "paramdecayenv1": d.r(0.2, 0.35), "paramsustainenv1": d.r(0.0, 0.2),
        "paramreleaseenv1": d.r(0.15, 0.25),
        "paramattackenv2": 0.0, "paramdecayenv2": d.r(0.3, 0.45), "paramsustainenv2": d.r(0.0, 0.3),
        "paramreleaseenv2": d.r(0.15, 0.3),
        "paramvcavelocityamount": d.r(0.2, 0.4),
    }


def sync(d, fx):
    fx.setdefault("numberofvoices", voices(d.pick([1, 6])))
    fx.setdefault("paramlfovcomodwheel", 0.1)
    fx.update(delayDryWet=d.r(0.1, 0.25), delaySync=1.0, delayTime=0.3, delayFeedback=d.r(0.25, 0.4))
    return {
        "assignmode": SOLO if fx["numberofvoices"] == 0.0 else POLY1,
        "vco1range": FEET[8], "vco1wave": SAW1,
        "vco2range": vco2_semitones(d.pick([-24, -17, -12])), "vco2wave": d.pick([SAW2, RECT2]),
        "vco2sync": d.r(0.05, 0.4), "vcomix": d.r(0.7, 0.9),
        "vcomodulatorenvamount": d.r(0.68, 0.85), "vcomodulatorvcodestination": MOD_VCO2,
        "paramfiltercutoff": d.r(0.5, 0.75), "paramfilterresonance": d.r(0.05, 0.3),
        "paramfilterenvelope": d.r(0.55, 0.68), "paramfilterenvelopesource": ENV1_SOURCE,
        "paramattackenv1": 0.0, "paramdecayenv1": d.r(0.4, 0.6), "paramsustainenv1": d.r(0.1, 0.4),
        "paramreleaseenv1": d.r(0.2, 0.35),
        "paramattackenv2": 0.0, "paramdecayenv2": d.r(0.45, 0.6), "paramsustainenv2": d.r(0.7, 0.95),
        "paramreleaseenv2": d.r(0.2, 0.35),
    }


def effect(d, fx):
    fx.setdefault("numberofvoices", voices(d.pick([4, 8])))
    # Sirens, dives and sweeps want an octave of bend; the wheel moves the filter.
    fx.setdefault("paramvcopitchwheel", 12 / 24)
    fx.setdefault("paramvcopitchwheeldest", 0.5)  # both VCOs
    fx.setdefault("paramlfovcfmodwheel", 0.3)
    fx.update(delayDryWet=d.r(0.3, 0.5), delayTime=d.r(0.5, 0.85), delayFeedback=d.r(0.5, 0.68),
              delaySpread=d.r(0.1, 0.4), chorusTwo=d.pick([0.0, 1.0]))
    kind = d.pick(["noise", "lfo-vco", "random", "xmod"])
    values = {
        "assignmode": POLY1, "vco1range": d.pick([FEET[16], FEET[8], FEET[4]]), "vco1wave": d.pick([SAW1, PULSE]),
        "vco2range": vco2_semitones(d.pick([-24, -12, -5])), "vcomix": d.r(0.4, 0.7),
        "paramfiltercutoff": d.r(0.3, 0.6), "paramfilterresonance": d.r(0.4, 0.75),
        "paramfilterenvelope": d.r(0.6, 0.8), "paramfilterenvelopesource": ENV1_SOURCE,
        "lforate": d.r(0.4, 0.7), "lfowaveform": d.pick([LFO_RANDOM, LFO_SAW, LFO_PULSE]),
        "paramattackenv1": d.r(0.0, 0.6), "paramdecayenv1": d.r(0.5, 0.8), "paramsustainenv1": d.r(0.1, 0.5),
        "paramreleaseenv1": d.r(0.4, 0.7),
        "paramattackenv2": d.r(0.0, 0.5), "paramdecayenv2": d.r(0.5, 0.8), "paramsustainenv2": d.r(0.5, 0.9),
        "paramreleaseenv2": d.r(0.45, 0.75),
    }
    if kind == "noise":
        values.update(vco2wave=NOISE, vcomix=d.r(0.6, 0.9), paramfilterlfo=d.r(0.65, 0.8))
    elif kind == "lfo-vco":
        values.update(vco2lowfreq=0.0, vco2range=d.r(0.2, 0.6), vco2wave=d.pick([SAW2, RECT2]),
                      vco1crossamount=d.r(0.3, 0.7))
    elif kind == "random":
        values.update(lfowaveform=LFO_RANDOM, paramfilterlfo=d.r(0.72, 0.9), vco2wave=SAW2)
    else:
        values.update(vcomodulatorvcodestination=MOD_XMOD, vcomodulatorenvamount=d.r(0.7, 0.9),
                      vco1crossamount=d.r(0.2, 0.5), vco2wave=d.pick([SINE, RECT2]))
    return values


RECIPES = {"Bass": bass, "Lead": lead, "Pad": pad, "Strings": strings, "Brass": brass, "Keys": keys,
           "Poly": poly, "Arp": arp, "Sync": sync, "FX": effect}


def single(recipe):
    """One sound on the upper layer (shown and played alone); the lower layer holds its twin."""
    def build(d, fx):
        fx["keymode"] = KEY_WHOLE
        values = recipe(d, fx)
        return values, dict(values)
    return build


def split(lower_recipe, upper_recipe):
    """Bass or chords below middle C, the other sound above it."""
    def build(d, fx):
        fx["keymode"] = KEY_SPLIT
        fx["numberofvoices"] = voices(8)
        low = lower_recipe(d, fx)
        high = upper_recipe(d, fx)
        if low.get("assignmode") == SOLO and lower_recipe is not bass:
            low["assignmode"] = POLY1
        return high, low
    return build


def dual(lower_recipe, upper_recipe):
    """Both layers on every key, spread left and right."""
    def build(d, fx):
        fx["keymode"] = KEY_DUAL
        fx["numberofvoices"] = voices(d.pick([6, 8]))
        low = lower_recipe(d, fx)
        high = upper_recipe(d, fx)
        for values, side in ((low, d.r(0.25, 0.4)), (high, d.r(0.6, 0.75))):
            values["pan"] = side
            if values.get("assignmode") in (SOLO, UNISON):
                values["assignmode"] = POLY1
        low["paramvcaamount"] = d.r(0.45, 0.5)
        high["paramvcaamount"] = d.r(0.45, 0.5)
        return high, low
    return build


SPLITS = [("Bass", "Keys"), ("Bass", "Lead"), ("Bass", "Pad"), ("Keys", "Lead"), ("Bass", "Brass"),
          ("Strings", "Lead")]
DUALS = [("Pad", "Keys"), ("Strings", "Brass"), ("Pad", "Arp"), ("Strings", "Keys"), ("Pad", "Lead"),
         ("Poly", "Strings")]


def builder_for(kind, index):
    if kind == "Splits":
        low, high = SPLITS[index % len(SPLITS)]
        return split(RECIPES[low], RECIPES[high])
    if kind in ("Layers", "Performance") and (kind == "Layers" or index % 2 == 0):
        low, high = DUALS[index % len(DUALS)]
        return dual(RECIPES[low], RECIPES[high])
    if kind == "Performance":
        low, high = SPLITS[index % len(SPLITS)]
        return split(RECIPES[low], RECIPES[high])
    if kind == "Textures":
        return single(RECIPES["Pad" if index % 2 == 0 else "FX"])
    return single(RECIPES[kind])


# ---------------------------------------------------------------------------------------------
# Names: two words per program, unique within the bank.
ADJECTIVES = ["Amber", "Arctic", "Broad", "Bright", "Brass", "Cobalt", "Copper", "Crystal", "Dark", "Deep",
              "Distant", "Dusty", "Electric", "Faded", "Fat", "Floating", "Frozen", "Glass", "Golden",
              "Hollow", "Iron", "Jade", "Late", "Liquid", "Low", "Lunar", "Mellow", "Midnight", "Misty",
              "Neon", "Night", "Noble", "Old", "Open", "Pale", "Polar", "Quiet", "Rapid", "Raw", "Round",
              "Rubber", "Rusty", "Silver", "Slow", "Smoky", "Soft", "Solar", "Stark", "Steel", "Velvet",
              "Warm", "Wide", "Wild", "Winter"]
NOUNS = {
    "Bass": ["Bass", "Sub", "Thump", "Pluck", "Growl", "Drive", "Floor", "Punch"],
    "Lead": ["Lead", "Solo", "Whistle", "Saw Lead", "Line", "Voice", "Scream", "Glide"],
    "Pad": ["Pad", "Haze", "Choir", "Cloud", "Drift", "Field", "Halo", "Wash"],
    "Strings": ["Strings", "Ensemble", "Section", "Bows", "Violins", "Orchestra"],
    "Brass": ["Brass", "Horns", "Fanfare", "Section Brass", "Trumpets", "Stab"],
    "Keys": ["Keys", "Piano", "Clav", "Organ", "Bells", "Mallets", "Tines"],
    "Poly": ["Poly", "Chords", "Sweep", "Stack", "Comp", "Rise"],
    "Arp": ["Arp", "Sequence", "Pulse", "Runner", "Cycle", "Steps"],
    "Sync": ["Sync", "Tear", "Sync Lead", "Edge", "Rip"],
    "FX": ["Storm", "Wind", "Sweep FX", "Sirens", "Noise", "Machine", "Signal", "Static"],
    "Splits": ["Split", "Duo", "Left Right", "Keyboard Split"],
    "Layers": ["Layer", "Blend", "Double", "Stack Layer"],
    "Performance": ["Show", "Stage", "Set", "Live"],
    "Textures": ["Texture", "Surface", "Grain", "Weave"],
}


class Namer:
    def __init__(self, d):
        self.d = d
        self.used = set()

    def name(self, kind):
        for _ in range(1000):
            candidate = self.d.pick(ADJECTIVES) + " " + self.d.pick(NOUNS[kind])
            if candidate.lower() not in self.used:
                self.used.add(candidate.lower())
                return candidate
        raise RuntimeError("names ran out for " + kind)


# ---------------------------------------------------------------------------------------------
# Document text, laid out as the framework writes it (declaration, CRLF, two-space indents,
# attributes wrapped after 60 characters).

def number(value):
    return repr(float(value))


def element(tag, attributes, children, indent, out):
    out.append(" " * indent + "<" + tag)
    line_length = 0
    attribute_indent = indent + len(tag) + 1
    for name, value in attributes:
        if line_length > 60:
            out.append("\r\n" + " " * attribute_indent)
            line_length = 0
        text = " " + name + "=\"" + value + "\""
        out.append(text)
        line_length += len(text)
    if not children:
        out.append("/>")
        return
    out.append(">")
    for child in children:
        out.append("\r\n")
        child(indent + 2, out)
    out.append("\r\n" + " " * indent + "</" + tag + ">")


def node(tag, attributes, children=()):
    return lambda indent, out: element(tag, attributes, list(children), indent, out)


def old_lfo_rate(target):
    """The version-1 knob value that the reader's curve turns into `target`."""
    x = (target * 14.14204723455465) ** 4
    inner = (x + 1.0) / 1000.0
    return max(0.0, (inner - 0.001) / 19.999) ** 0.25


def calibration(d, version):
    count = 12 if version >= 3 else 8
    records = []
    for _ in range(count):
        values = [("cutoff", d.r(0.44, 0.56)), ("detune", d.r(0.45, 0.55))]
        if version >= 2:
            values.append(("detunevco2", d.r(0.45, 0.55)))
        values += [("attack", d.r(0.46, 0.54)), ("decay", d.r(0.46, 0.54)), ("release", d.r(0.46, 0.54))]
        if version >= 3:
            values.append(("pan", d.r(0.42, 0.58)))
        records.append(node("voicetuning", [(k, number(v)) for k, v in values]))
    return node("voicetunings", [], records)


def identity_tuning():
    entries = [node("entry", [("tuning", number(float(i)))]) for i in range(128)]
    return node("tuningtable", [("name", "No Microtuning")], entries)


# Names of sounds that die away while the key is held, and the longest VCA decay they may have
# (with no sustain its envelope falls by 20 dB within about 0.9 s, which leaves room for echoes).
DECAYING_NAMES = ("pluck", "clav", "stab", "bell", "perc")
DECAYING_MAX_DECAY = 0.45
PITCH_WHEEL_DEFAULT = 2 / 24          # two semitones
PITCH_WHEEL_BOTH = 0.5                # destination: both VCOs


def decays_while_held(name):
    return any(word in name.lower() for word in DECAYING_NAMES)


def read_level_table(path=LEVEL_TABLE):
    """Level corrections in dB by program ("Pack/Category/Name", or the name alone for a program
    in the preset folder itself); lines starting with "#" and "exception" lines are not read."""
    corrections = {}
    if path.exists():
        for line in path.read_text(encoding="utf-8").splitlines():
            fields = line.split("\t")
            if len(fields) == 2 and not line.startswith("#"):
                corrections[fields[1]] = float(fields[0])
    return corrections


LEVELS = read_level_table()


def apply_level(values, decibels):
    """Raises or lowers the program's output by `decibels`: master volume first (its gain is
    4 v^2, so +-12 dB around its centre), the rest on both layers' VCA volume (also 4 v^2)."""
    if decibels == 0.0:
        return
    master = values["mastervolume"] * 10 ** (decibels / 40)
    rest = 0.0
    if master > 1.0:
        rest = 40 * math.log10(master)
        master = 1.0
    values["mastervolume"] = round(master, 4)
    if rest > 0.0:
        for digit in "12":
            key = "paramvcaamount" + digit
            values[key] = round(min(1.0, values[key] * 10 ** (rest / 40)), 4)


def finish(values, name, key):
    if values["paramvcopitchwheel"] == 0.0:
        values["paramvcopitchwheel"] = PITCH_WHEEL_DEFAULT
        values["paramvcopitchwheeldest"] = PITCH_WHEEL_BOTH
    if values["paramlfovcomodwheel"] == 0.0 and values["paramlfovcfmodwheel"] == 0.0:
        values["paramlfovcomodwheel"] = 0.08
    if decays_while_held(name):
        for digit in "12":
            values["paramsustainenv2" + digit] = 0.0
            values["paramdecayenv2" + digit] = min(values["paramdecayenv2" + digit], DECAYING_MAX_DECAY)
    apply_level(values, LEVELS.get(key, 0.0))


def program(d, name, category, version, build, per_layer_sync=False):
    fx = {}
    upper, lower = build(d, fx)
    values = dict(GLOBAL_DEFAULTS)
    values.update(fx)
    for digit, layer in (("1", lower), ("2", upper)):
        full = dict(LAYER_DEFAULTS)
        full.update(layer)
        if full["lfosync"] < 0.5 and version == 1:
            full["lforate"] = old_lfo_rate(full["lforate"])
        for stem, value in full.items():
            values[stem + digit] = value
    key = name if category.startswith("/") else category + "/" + name
    finish(values, name, key)
    values["paramlfovcomodwheel"] = min(1.0, values["paramlfovcomodwheel"] * 6.0)

    skip = set()
    if version <= 2:
        skip |= {s + l for s in TONE_STEMS for l in "12"}
    if version == 1:
        skip |= {"envtone1", "envtone2"}

    folder = category + "/" if category.startswith("/") else FACTORY_PATH + category + "/"
    attributes = [("programname", name), ("category", category), ("version", str(version)),
                  ("path", folder + name + ".pq7k")]
    for identifier in host_order():
        if identifier in skip:
            continue
        if identifier == "arpsyncmode" and per_layer_sync:
            attributes.append(("arpsyncmode1", number(values["arpsyncmode"])))
            attributes.append(("arpsyncmode2", number(values["arpsyncmode"])))
            continue
        attributes.append((identifier, number(values[identifier])))
    return node("program", attributes, [identity_tuning(), calibration(d, version)])


def default_program(d):
    """A clean, playable start: two saws, gentle filter envelope, eight voices, both layers alike."""
    layer = {
        "assignmode": POLY1, "vco1range": FEET[8], "vco1wave": SAW1, "vco2range": vco2_semitones(-24),
        "vco2wave": SAW2, "vco2finetune": 0.52, "vcomix": 0.5, "lforate": 0.4,
        "paramfiltercutoff": 0.62, "paramfilterresonance": 0.1, "paramfilterenvelope": 0.62,
        "paramfilterenvelopesource": ENV2_SOURCE, "paramfilterkeyfollow": 0.65,
        "paramattackenv1": 0.02, "paramdecayenv1": 0.45, "paramsustainenv1": 0.7, "paramreleaseenv1": 0.3,
        "paramattackenv2": 0.02, "paramdecayenv2": 0.45, "paramsustainenv2": 0.8, "paramreleaseenv2": 0.3,
        "paramvcavelocityamount": 0.3,
    }

    def build(_, fx):
        fx.update(keymode=KEY_WHOLE, numberofvoices=voices(8), paramvcopitchwheel=2 / 24,
                  paramvcopitchwheeldest=0.5, paramlfovcomodwheel=0.08)
        return dict(layer), dict(layer)

    return program(d, "Default", "/Users/factory/Documents/ORV-Q-7/presets", 3, build)


# Pack layout: (category, kind, count, version)
LAYOUT = (
    [("Classic/" + kind, kind, count, 1) for kind, count in
     [("Bass", 28), ("Lead", 26), ("Pad", 24), ("Strings", 14), ("Brass", 14), ("Keys", 18), ("Poly", 20),
      ("Arp", 12), ("Sync", 10), ("FX", 12)]]
    + [("Expansion/Splits", "Splits", 3, 2), ("Expansion/Layers", "Layers", 3, 2)]
    + [("Modern/" + kind, kind, count, 3) for kind, count in
       [("Bass", 16), ("Lead", 14), ("Pad", 16), ("Keys", 10), ("Strings", 8), ("Brass", 8), ("Arp", 10),
        ("Splits", 12), ("Layers", 12), ("FX", 8)]]
    + [("Performance", "Performance", 20, 3), ("Textures", "Textures", 20, 3)]
)


def bank_text():
    d = Dice(SEED)
    namer = Namer(d)
    programs = [default_program(d)]
    for category, kind, count, version in LAYOUT:
        for index in range(count):
            per_layer_sync = version == 1 and kind != "Arp" and index % 5 == 3
            programs.append(program(d, namer.name(kind), category, version, builder_for(kind, index),
                                    per_layer_sync))
    out = ["<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"]
    node("orv", [], [node("programs", [], programs)])(0, out)
    out.append("\r\n")
    return "".join(out).encode("utf-8")


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        same = Path(argv[2]).read_bytes() == bank_text()
        if not same:
            print(argv[2] + " differs from the generator's output; run tools/make_factory_bank.py")
        return 0 if same else 1
    target = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "factory-bank.xml"
    target.write_bytes(bank_text())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
