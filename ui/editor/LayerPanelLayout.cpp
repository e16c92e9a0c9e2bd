/*
 * Computes the layer panel's layout: the nine section rectangles, the table of its own controls
 * and the arpeggiator bracket. Sections are chained in two rows from the LFO's rectangle. The
 * control table is pushed in LayerControlIndex order, with a RowCursor carrying x along the knob
 * row and small helpers wrapping the PanelControls row builders into LayerControl entries.
 */
#include "ui/editor/LayerPanelLayout.h"
#include "ui/controls/OrvSwitchGeometry.h"
#include "ui/editor/PanelDrawingGeometry.h"

// In row one, LFO spans 315 to 525, VCO MOD 539 to 859 and VCO-1 873 to 1155, and VCO-2 starts at
// 1135. The return order is the LayerSection order, by which the single-section overload indexes
// it.
std::array<juce::Rectangle<int>, layerSectionCount> layerSectionBounds()
{
    constexpr int gap = 14;
    const juce::Rectangle<int> lfo (315, 50, 210, 260);
    const auto vcoMod = lfo.withX (lfo.getRight() + gap).withWidth (320);
    const auto vco1 = lfo.withX (vcoMod.getRight() + gap).withWidth (282);
    const auto vco2 = lfo.withX (vco1.getRight() - 20).withWidth (454);

    // Row two starts right under row one at y 310 with the same height of 260, because withY and
    // withX keep the LFO's size.
    const auto hpf = lfo.withY (lfo.getY() + lfo.getHeight()).withWidth (60);
    const auto vcf = hpf.withX (hpf.getRight() + gap).withWidth (448);
    const auto vca = hpf.withX (vcf.getRight() + gap).withWidth (160);
    const auto env1 = hpf.withX (vca.getRight() + gap).withWidth (275);
    const auto env2 = hpf.withX (env1.getRight() + gap).withWidth (275);
    return { lfo, vcoMod, vco1, vco2, hpf, vcf, vca, env1, env2 };
}

namespace
{
// Lays a row out left to right: each control starts a given gap after the previous right edge.
struct RowCursor
{
    int x;
    int y;

    // Moves x by the gap, then on to the new right edge. From x 314, next (20, 40, 40) gives a box
    // at 334 and leaves x at 374.
    juce::Rectangle<int> next (int gapBefore, int width, int height)
    {
        x += gapBefore;
        const juce::Rectangle<int> r (x, y, width, height);
        x = r.getRight();
        return r;
    }
};

LayerControl plain (ControlEntry entry)
{
    return { std::move (entry), nullptr, nullptr, nullptr, {} };
}

LayerControl knob (const char* base, BindingScope scope, juce::Rectangle<int> bounds, const char* left,
                   const char* right, const char* caption, juce::uint32 colour = layerCaptionArgb)
{
    return { knobRow (base, 200, bounds, scope), left, right, caption, juce::Colour (colour) };
}

// Text buttons are always bound globally, so the table's FX LOCK, SYNC and chorus buttons all get
// global scope.
LayerControl textButton (const char* base, juce::Rectangle<int> bounds, const char* caption)
{
    return plain (textButtonRow (base, caption, bounds, BindingScope::global));
}

LayerControl ledRow (const char* base, juce::Point<int> position, int buttons, juce::uint32 capColour)
{
    return plain (ledCapsRow (base, buttons, juce::Colour (capColour), position));
}

LayerControl comboBox (const char* base, BindingScope scope, juce::Rectangle<int> bounds,
                       const juce::StringArray& items)
{
    return plain (comboBoxRow (base, items, bounds, scope));
}
} // namespace

std::vector<LayerControl> layerControlTable (int displayRight, const juce::String& layerSuffix)
{
    constexpr auto layer = BindingScope::layer;
    constexpr auto global = BindingScope::global;
    std::vector<LayerControl> t;
    t.reserve (LayerControlIndex::count);

    // the arpeggiator section of the left column
    const juce::Rectangle<int> rate (192, 174, 50, 125);
    t.push_back (plain (faderRow ("arprate", rate)));
    // The sync switch sits 16 right of the rate fader and 28 below its top, at 258, 202. The sync
    // mode box is 25 under the fader's bottom, at y 324.
    t.push_back (plain (switchRow ("arpsync", 2, { rate.getRight() + 16, rate.getY() + 28, 32, 30 })));
    const auto external = "EXT " + juce::String (layerSuffix == "1" ? "15" : "16");
    t.push_back (comboBox ("arpsyncmode", global, { rate.getX(), rate.getBottom() + 25, 80, 24 },
                           { "TRIGGER", "HOST", "MIDI CLK", external }));

    // the knob row
    RowCursor row { displayRight + 40, 610 };
    // Knobs are 40 square, the first 40 right of the display and the rest 20 apart, so each starts
    // 60 after the one before.
    t.push_back (knob ("finetune", layer, row.next (0, 40, 40), "-", "+", "TUNE"));
    t.push_back (knob ("pan", layer, row.next (20, 40, 40), "-", "+", "PAN"));
    t.push_back (knob ("mpeCutoff", layer, row.next (20, 40, 40), "0", "10", "FILTER"));
    t.push_back (knob ("mpeVolume", layer, row.next (20, 40, 40), "0", "10", "VOLUME"));
    t.push_back (knob ("unisonoVoices", layer, row.next (20, 40, 40), "0", "10", "VOICES"));
    t.push_back (knob ("unisonoDetune", layer, row.next (20, 40, 40), "0", "10", "DETUNE"));
    const int afterDetune = row.x;
    t.push_back (knob ("unisonoSpread", layer, row.next (20, 40, 40), "0", "10", "SPREAD"));
    t.push_back (knob ("vcotone", layer, row.next (20, 40, 40), "0", "10", "VCO", calibrationCaptionArgb));
    t.push_back (knob ("drivetone", layer, row.next (20, 40, 40), "0", "10", "DRIVE", calibrationCaptionArgb));
    t.push_back (knob ("resonancetone", layer, row.next (20, 40, 40), "0", "10", "RESO",
                       calibrationCaptionArgb));
    t.push_back (knob ("envtone", layer, row.next (20, 40, 40), "0", "10", "ENV", calibrationCaptionArgb));
    row.x = afterDetune; // FX LOCK is placed from the unison detune knob, 30 right of the last tone knob
    // Five knobs of 20 + 40 follow detune and end 300 after it, so a gap of 330 leaves 30 before
    // FX LOCK. The delay and chorus controls then follow FX LOCK.
    t.push_back (textButton ("paramfxlock", row.next (330, 60, 40), "FX\nLOCK"));
    t.push_back (knob ("delayDryWet", global, row.next (14, 40, 40), "0", "10", "WET"));
    t.push_back (knob ("delayTime", global, row.next (20, 40, 40), "0", "10", "TIME"));
    t.push_back (textButton ("delaySync", row.next (10, 60, 40), "SYNC"));
    t.push_back (knob ("delaySpread", global, row.next (10, 40, 40), "-", "+", "SPREAD"));
    t.push_back (knob ("delayHighCut", global, row.next (20, 40, 40), "0", "10", "HPF"));
    t.push_back (knob ("delayLowCut", global, row.next (20, 40, 40), "0", "10", "LPF"));
    t.push_back (knob ("delayFeedback", global, row.next (20, 40, 40), "0", "10", "FDB"));
    t.push_back (textButton ("chorusOne", row.next (24, 40, 40), "I"));
    t.push_back (textButton ("chorusTwo", row.next (20, 40, 40), "II"));

    // the LED rows, each keeping its own size of 48 per button by 70
    const juce::Point<int> assign (displayRight + 550, 723);
    // Mode starts 20 after the assign row, and range follows mode directly with no gap. The extra
    // mode box sits 5 after range and 10 lower.
    const juce::Point<int> mode (assign.x + OrvLedRow::rowWidth (4) + 20, assign.y);
    const juce::Point<int> range (mode.x + OrvLedRow::rowWidth (5), assign.y);
    t.push_back (ledRow ("assignmode", assign, 4, 0xffa5a483));
    t.push_back (ledRow ("arpmode", mode, 5, 0xfffa8409));
    t.push_back (ledRow ("arprange", range, 4, 0xffbfc036));
    const juce::Rectangle<int> extraMode (range.x + OrvLedRow::rowWidth (4) + 5, range.y + 10, 120, 24);
    t.push_back (comboBox ("arpextramode", layer, extraMode, { "ARP Q7", "ARP Q7 MOD", "ARP MOD" }));
    // Only the count is checked, so the pushes must keep the LayerControlIndex order.
    jassert (t.size() == LayerControlIndex::count);
    return t;
}

// With the rate fader at y 174 and the switch at 202, the path rises from 154 to 145 above the
// fader's centre, crosses at 145 to the switch's centre and drops to 182, 20 above the switch. A
// stem rises from the midpoint to 141, and the title's top is at 124.
ArpeggiatorBracket arpeggiatorBracket (juce::Rectangle<int> rateFader, juce::Rectangle<int> syncSwitch)
{
    const float xr = PanelGeometry::centreX (rateFader);
    const float yr = (float) rateFader.getY();
    const float xs = PanelGeometry::centreX (syncSwitch);
    const float ys = (float) syncSwitch.getY();
    const float xm = (xr + xs) / 2.0f;

    ArpeggiatorBracket b;
    b.path.startNewSubPath (xr, yr - 20.0f);
    b.path.lineTo (xr, yr - 29.0f);
    b.path.lineTo (xs, yr - 29.0f);
    b.path.lineTo (xs, ys - 20.0f);
    b.path.startNewSubPath (xm, yr - 29.0f);
    b.path.lineTo (xm, yr - 33.0f);
    b.title = { xm, yr - 50.0f };
    return b;
}
