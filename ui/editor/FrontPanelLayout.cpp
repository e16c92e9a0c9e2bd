/*
 * Builds the front panel's own control tables for the top bar, the left column and the bottom row,
 * each a vector of Control entries pushed in the order of its index enum and checked against that
 * enum's count. Positions are chained, each rectangle taken from one placed before it through
 * rightOf or withX, so moving one control moves those after it. The portamento group hangs from
 * displayBounds, and faderPairs refers to left column indices, so these must change together.
 */
#include "ui/editor/FrontPanelLayout.h"
#include "ui/controls/OrvSwitchGeometry.h"
#include "ui/controls/PanelPalette.h"
#include "ui/presets/PresetBoxLayout.h"

namespace FrontPanelLayout
{
namespace
{
// These are the cap colours of the panel select, key mode and hold LED rows, turned into
// juce::Colour where those rows are built.
constexpr auto global = BindingScope::global;
constexpr juce::uint32 panelSwitchColour = 0xff3f536c;
constexpr juce::uint32 keyModeColour = 0xff43ab8a;
constexpr juce::uint32 holdColour = 0xff33ba0f;
constexpr int holdButtonWidth = 42; // an OrvToggleButton's own width

// Places a box gap to the right of r, at the given y and size. With volume at x 20, width 60 and a
// gap of 24, the balance knob starts at 104.
juce::Rectangle<int> rightOf (juce::Rectangle<int> r, int gap, int y, int width, int height)
{
    return { r.getRight() + gap, y, width, height };
}

Control plain (ControlEntry entry)
{
    return { std::move (entry), {}, {}, 0 };
}

Control captioned (ControlEntry entry, const juce::String& caption, juce::StringArray marks, int raise = 0)
{
    return { std::move (entry), caption, std::move (marks), raise };
}

// The range is inclusive at both ends, so 1 to 12 gives the twelve texts "1" to "12". First above
// last gives an empty array.
juce::StringArray numberedItems (int first, int last)
{
    juce::StringArray items;
    for (int i = first; i <= last; ++i)
        items.add (juce::String (i));
    return items;
}
} // namespace

// The right-hand group runs leftward from the panel's right edge. At width 1614, PANEL starts at
// 1534, LOCK at 1469 and CLEAR at 1404, and MIDI LEARN spans 1294 to 1399, 5 short of CLEAR. The
// jassert checks only the count, so the pushes must keep the TopBar order or the indices name the
// wrong controls.
std::vector<Control> topBarTable (int panelWidth)
{
    const auto iconColour = PanelPalette().c4;
    std::vector<Control> t;
    t.reserve (TopBar::count);

    const juce::Rectangle<int> panel (panelWidth - 80, 10, 60, 30);
    const auto lock = panel.withX (panel.getX() - 65);
    const auto clear = lock.withX (lock.getX() - 65);
    const juce::Rectangle<int> midiLearn (clear.getX() - 110, lock.getY(), 105, lock.getHeight());
    t.push_back (plain (textButtonRow ("midipanelmode", "PANEL", panel, global)));
    t.push_back (plain (textButtonRow ("midiclock", "LOCK", lock, global)));
    t.push_back (plain (momentaryButtonRow ("midiclear", "CLEAR", clear, global)));
    t.push_back (plain (textButtonRow ("midilearn", "MIDI LEARN", midiLearn, global)));

    // the icons right of the preset name box, each from the one before
    const auto box = PresetBoxLayout::barBounds (panelWidth);
    // The file icon starts 6 right of the box and one above it. Save abuts it, one higher and 3
    // taller, and undo and redo follow after gaps of 7 and 3, back at the file icon's y.
    const juce::Rectangle<int> file (box.getRight() + 6, box.getY() - 1, 36, 32);
    const juce::Rectangle<int> save (file.getRight(), file.getY() - 1, 36, 35);
    const auto undo = rightOf (save, 7, file.getY(), 30, 36);
    const auto redo = rightOf (undo, 3, file.getY(), 30, 36);
    t.push_back (plain (iconButtonRow (OrvIcons::Icon::file, iconColour, file)));
    t.push_back (plain (iconButtonRow (OrvIcons::Icon::save, iconColour, save)));
    t.push_back (plain (iconButtonRow (OrvIcons::Icon::undo, iconColour, undo)));
    t.push_back (plain (iconButtonRow (OrvIcons::Icon::redo, iconColour, redo)));

    // SC and SC LOCK continue the row at LOCK's y and height. MPE is instead placed 55 left of the
    // box with width 50, leaving 5 before the box.
    const auto service = rightOf (redo, 5, lock.getY(), 40, lock.getHeight());
    const auto serviceLock = rightOf (service, 5, lock.getY(), 80, lock.getHeight());
    t.push_back (plain (momentaryButtonRow ("", "SC", service)));
    t.push_back (plain (textButtonRow ("", "SC LOCK", serviceLock)));
    t.push_back (plain (textButtonRow ("mpeEnabled", "MPE", { box.getX() - 55, 10, 50, clear.getHeight() }, global)));
    jassert (t.size() == TopBar::count);
    return t;
}

// Volume and balance are 60 square at y 202, and tune and octave reuse their x at y 324. Captions
// are raised 28 for the top pair and 7 for the others.
std::vector<Control> leftColumnTable()
{
    std::vector<Control> t;
    t.reserve (LeftColumn::count);

    const juce::Rectangle<int> volume (20, 202, 60, 60);
    const auto balance = rightOf (volume, 24, volume.getY(), volume.getWidth(), volume.getHeight());
    const auto tune = volume.withY (324);
    const auto octave = balance.withY (324);
    t.push_back (captioned (knobRow ("mastervolume", 200, volume, global), "VOLUME", { "0", "10" }, 28));
    t.push_back (captioned (knobRow ("balance", 200, balance, global), "BALANCE", { "LOWER", "UPPER" }, 28));
    t.push_back (captioned (knobRow ("mastertune", 200, tune, global), "MASTER\nTUNE", { "-", "+" }, 7));
    t.push_back (captioned (knobRow ("masteroctave", 200, octave, global), "OCTAVE", { "-4", "+4" }, 7));

    // the portamento group under the display
    const auto amount = tune.withY (displayBounds().getBottom() + 40);
    // With the display's bottom at 514, the amount knob sits at y 554 and the mode switch 16 right
    // of it at x 96, y 564. Voices is 64 further at x 192, and TIME sits 5 under voices at y 583.
    const auto mode = rightOf (amount, 16, amount.getY() + 10, 32, 60);
    const auto voices = rightOf (mode, 64, amount.getY(), 80, 24);
    const juce::Rectangle<int> time (voices.getX(), voices.getBottom() + 5, 80, 24);
    t.push_back (captioned (knobRow ("paramportamentoamount", 200, amount, global), "PORTAMENTO", { "0", "10" }, 7));
    t.push_back (captioned (switchRow ("paramportamentomode", 4, mode, global), {},
                            { "UPPER ONLY", "AUTO", "ON", "OFF" }));
    t.push_back (captioned (comboBoxRow ("numberofvoices", numberedItems (1, 12), voices, global), "VOICES", {}, 7));
    t.push_back (plain (textButtonRow ("paramportamentotimemode", "TIME", time, global)));

    // the wheel faders: only the first has steps (24, for shift-snapping)
    const juce::Rectangle<int> pitchVco (volume.getX(), mode.getBottom() + 46, 50, 125);
    const juce::Rectangle<int> destination (pitchVco.getRight(), pitchVco.getY() + 28, 32, 60);
    const auto pitchVcf = pitchVco.withX ((int) ((double) destination.getX() + 57.2 + 16.0));
    const auto lfoVco = pitchVco.withX (pitchVcf.getX() + 44);
    const auto lfoVcf = pitchVco.withX (lfoVco.getX() + 44);
    auto steppedFader = faderRow ("paramvcopitchwheel", pitchVco, global);
    // The count is set after faderRow, so only this entry gets the steps.
    steppedFader.count = 24;
    t.push_back (captioned (steppedFader, "VCO", { "24", "12", "0" }));
    t.push_back (captioned (switchRow ("paramvcopitchwheeldest", 3, destination, global), {},
                            { "VCO-1", "BOTH", "VCO-2" }));
    t.push_back (captioned (faderRow ("paramvcfpitchwheel", pitchVcf, global), "VCF", { "10", "5", "0" }));
    t.push_back (captioned (faderRow ("paramlfovcomodwheel", lfoVco, global), "LFO\nVCO", {}));
    t.push_back (captioned (faderRow ("paramlfovcfmodwheel", lfoVcf, global), "LFO\nVCF", {}));
    jassert (t.size() == LeftColumn::count);
    return t;
}

// The LED rows and hold toggles are placed by a top-left point at y 723, and their widths come
// from OrvLedRow::rowWidth or holdButtonWidth. The three icons sit 18 lower, 36 square and 12
// apart.
std::vector<Control> bottomRowTable (int displayRight)
{
    const auto iconColour = PanelPalette().c4;
    std::vector<Control> t;
    t.reserve (BottomRow::count);

    const juce::Point<int> panel (displayRight + 30, 723);
    t.push_back (captioned (ledCapsRow ("panelmodelowhigh", 2, juce::Colour (panelSwitchColour), panel, global),
                            "PANEL SELECT", { "LOWER", "UPPER", "LOAD", "COPY", "PASTE" }));

    const juce::Rectangle<int> load (panel.x + OrvLedRow::rowWidth (2) + 5, panel.y + 18, 36, 36);
    const auto copy = load.withX (load.getRight() + 12);
    const auto paste = copy.withX (copy.getRight() + 12);
    t.push_back (plain (iconButtonRow (OrvIcons::Icon::file, iconColour, load)));
    t.push_back (plain (iconButtonRow (OrvIcons::Icon::copy, iconColour, copy)));
    t.push_back (plain (iconButtonRow (OrvIcons::Icon::paste, iconColour, paste)));

    const juce::Point<int> keyMode (paste.getRight() + 20, panel.y);
    const juce::Point<int> holdLower (keyMode.x + OrvLedRow::rowWidth (3) + 20, panel.y);
    // holdUpper starts where holdLower ends, and the HOLD caption and both marks live on
    // holdLower's entry.
    const juce::Point<int> holdUpper (holdLower.x + holdButtonWidth, panel.y);
    t.push_back (captioned (ledCapsRow ("keymode", 3, juce::Colour (keyModeColour), keyMode, global), "KEY MODE",
                            { "DUAL", "SPLIT", "WHOLE" }));
    t.push_back (captioned (ledToggleRow ("holdLower", juce::Colour (holdColour), holdLower, global), "HOLD",
                            { "LOWER", "UPPER" }));
    t.push_back (plain (ledToggleRow ("holdUpper", juce::Colour (holdColour), holdUpper, global)));
    jassert (t.size() == BottomRow::count);
    return t;
}

std::array<FaderPair, 2> faderPairs()
{
    return { { { LeftColumn::pitchVco, LeftColumn::pitchVcf, "PITCH WHEEL" },
               { LeftColumn::lfoVco, LeftColumn::lfoVcf, "MOD WHEEL" } } };
}

juce::Rectangle<int> tuningLabelBounds()
{
    return { 10, 10, 200, 30 };
}

juce::Rectangle<int> displayBounds()
{
    return { 20, 414, 254, 100 };
}

// The keyboard panel is 10 in from each side, with its bottom 10 above the panel's. At 1614 by
// 1004 it is 10, 826, 1594 by 168.
juce::Rectangle<int> keyboardPanelBounds (int panelWidth, int panelHeight)
{
    return { 10, panelHeight - 208 + 30, panelWidth - 20, 168 };
}
} // namespace FrontPanelLayout
