/*
 * Scripts drive a LayerRig's voice manager one step at a time and check which voice a note takes,
 * whether a voice is gated, and the echoes each step writes. runScript starts every script from 12
 * voices in POLY II, then applies the steps in order; mode and count steps change the setup
 * midway. After every step it takes the rig's echoes, so a check sees only what that step wrote.
 * Echoes read as "on" or "off" followed by the note; scripts that go back to held notes also
 * expect a "/0" suffix.
 */
#include <gtest/gtest.h>

#include "VoiceTestSupport.h"

using namespace voicetest;

namespace
{
// One step of an allocation script.
enum class Op
{
    on,       // note-on from the keyboard path; expect = voice index, -1 = dropped
    arp,      // note-on from the arpeggiator (cycle)
    off,      // note-off
    render,   // arg = samples
    mode,     // voice-assign mode (0 SOLO, 1 UNISON, 2 POLY I, 3 POLY II)
    count,    // voice count
    gated     // arg = voice index; expect = 1 gated, 0 not
};

// A step with expect left at 0 on a note-on expects voice 0; -1 marks a note that should be
// dropped.
struct Step
{
    Op op;
    int arg;
    int expect = 0;
    const char* echoes = nullptr; // echoes this step writes; nullptr = not checked
};

struct Script
{
    const char* name;
    std::vector<Step> steps;
};

void runScript (const Script& script)
{
    LayerRig rig;
    auto& vm = rig.voices;
    // Starting values that every script begins from unless it has a count or mode step.
    vm.setVoiceCount (12);
    vm.setAssignMode (VoiceManager::polyTwo);

    for (size_t i = 0; i < script.steps.size(); ++i)
    {
        const auto& s = script.steps[i];
        SCOPED_TRACE (std::string (script.name) + ", step " + std::to_string (i));

        switch (s.op)
        {
            case Op::on:
            case Op::arp:
            {
                // Taken before the note-on, so a dropped note can be checked to leave the front of
                // the playing list unchanged.
                auto* front = vm.getPlaying (0);
                // The last argument tells the manager whether the note comes from the arpeggiator.
                vm.noteOn (s.arg, 1.0f, s.op == Op::arp);
                if (s.expect >= 0)
                {
                    auto& voice = vm.getVoice (s.expect);
                    EXPECT_EQ (voice.getNote(), s.arg);
                    EXPECT_TRUE (voice.isGated());
                    // Outside mono the newest note's voice must be at the front of the playing
                    // list; in mono this is not checked.
                    if (! vm.isMono())
                    {
                        EXPECT_EQ (vm.getPlaying (0), &voice);
                    }
                }
                else
                {
                    EXPECT_EQ (vm.getPlaying (0), front);
                }
                break;
            }
            case Op::off: vm.noteOff (s.arg); break;
            case Op::render: rig.render (s.arg); break;
            case Op::mode: vm.setAssignMode (s.arg); break;
            case Op::count: vm.setVoiceCount (s.arg); break;
            case Op::gated: EXPECT_EQ (vm.getVoice (s.arg).isGated(), s.expect == 1); break;
        }

        // Taken after every step, even when not checked, so echoes never carry over into the next
        // step's check.
        const auto echoes = rig.takeEchoes();
        if (s.echoes != nullptr)
        {
            EXPECT_EQ (echoes, s.echoes);
        }
    }
}

// For example, in POLY II with three voices, 61, 62 and 63 take voices 0, 1 and 2; then 64 steals
// voice 0, the oldest, and writes "off61 on64".
const Script scripts[] = {
    { "fresh layer: first other note goes to voice 0",
      { { Op::count, 6 }, { Op::on, 62, 0, "on62" } } },
    { "note 60 first takes voice 0; the same note restarts that voice",
      { { Op::on, 60, 0, "on60" }, { Op::on, 60, 0, "off60 on60" }, { Op::off, 60, 0, "off60" },
        { Op::on, 60, 0, "on60" }, { Op::gated, 1, 0 } } },
    { "POLY II steals the oldest voice when every voice is gated",
      { { Op::count, 3 }, { Op::on, 61, 0 }, { Op::on, 62, 1 }, { Op::on, 63, 2 },
        { Op::on, 64, 0, "off61 on64" }, { Op::on, 65, 1, "off62 on65" } } },
    { "POLY I drops the note when every voice is gated",
      { { Op::count, 3 }, { Op::mode, 2 }, { Op::on, 61, 0 }, { Op::on, 62, 1 }, { Op::on, 63, 2 },
        { Op::on, 64, -1, "" }, { Op::off, 64, 0, "" }, { Op::gated, 0, 1 } } },
    { "POLY I takes the oldest released voice",
      { { Op::count, 3 }, { Op::mode, 2 }, { Op::on, 61, 0 }, { Op::on, 62, 1 }, { Op::on, 63, 2 },
        { Op::off, 63, 0, "off63" }, { Op::off, 62, 0, "off62" }, { Op::on, 64, 1, "on64" } } },
    { "POLY II takes the oldest released voice",
      { { Op::count, 3 }, { Op::on, 61, 0 }, { Op::on, 62, 1 }, { Op::on, 63, 2 },
        { Op::off, 63, 0, "off63" }, { Op::off, 62, 0, "off62" }, { Op::on, 64, 1, "on64" } } },
    { "a free voice is preferred once the release has ended",
      { { Op::count, 3 }, { Op::on, 61, 0 }, { Op::on, 62, 1 }, { Op::off, 61, 0, "off61" },
        { Op::render, 4000 }, { Op::on, 63, 0, "on63" } } },
    { "UNISON allocates and steals like POLY II",
      { { Op::count, 2 }, { Op::mode, 1 }, { Op::on, 61, 0 }, { Op::on, 62, 1 }, { Op::on, 63, 0, "off61 on63" } } },
    { "arpeggiator steps rotate through the active voices",
      { { Op::count, 4 }, { Op::arp, 70, 1, "on70" }, { Op::arp, 71, 2 }, { Op::arp, 72, 3 }, { Op::arp, 73, 0 },
        { Op::arp, 74, 1, "off70 on74" } } },
    { "SOLO returns to held notes with velocity 0 and releases on the last",
      { { Op::mode, 0 }, { Op::on, 60, 0, "on60" }, { Op::on, 62, 0, "off60 on62" }, { Op::on, 64, 0, "off62 on64" },
        { Op::off, 64, 0, "off64 on62/0" }, { Op::off, 62, 0, "off62 on60/0" }, { Op::off, 60, 0, "off60" },
        { Op::gated, 0, 0 } } },
    { "SOLO: releasing a held note that is not sounding only forgets it",
      { { Op::mode, 0 }, { Op::on, 60, 0 }, { Op::on, 62, 0 }, { Op::off, 60, 0, "" }, { Op::gated, 0, 1 },
        { Op::off, 62, 0, "off62" } } },
    { "SOLO: arpeggiator notes take the SOLO path",
      { { Op::mode, 0 }, { Op::arp, 60, 0, "on60" }, { Op::arp, 62, 0, "off60 on62" }, { Op::off, 62, 0, "off62 on60/0" } } },
    { "a note-off stops at the newest voice with the note",
      { { Op::count, 4 }, { Op::on, 61, 0 }, { Op::on, 62, 1 }, { Op::mode, 0 }, { Op::on, 62, 0, "off61 on62" },
        { Op::mode, 3 }, { Op::off, 62, 0, "off62" }, { Op::gated, 1, 0 }, { Op::off, 62, 0, "" }, { Op::gated, 0, 1 } } },
    { "after a smaller voice count, listed voices beyond it are still found",
      { { Op::count, 6 }, { Op::on, 61, 0 }, { Op::on, 62, 1 }, { Op::on, 63, 2 }, { Op::on, 64, 3 }, { Op::on, 65, 4 },
        { Op::on, 66, 5 }, { Op::count, 4 }, { Op::on, 66, 5, "off66 on66" }, { Op::on, 70, 0, "off61 on70" } } },
};
} // namespace

TEST (VoiceAllocation, ScriptsPickTheRightVoiceAndEcho)
{
    for (const auto& script : scripts)
        runScript (script);
}
