#pragma once

#include "ui/editor/PanelControls.h"
#include <array>
#include <vector>

// Where the front panel puts its own controls and panels, and the texts it draws around its
// controls. Pure functions of the panel's size (1614 x 1004 at the design size); coordinates are
// the front panel's. The front panel builds each area from its table through PanelControls and
// paints the captions from the same table.
namespace FrontPanelLayout
{
// A control of the front panel with the texts drawn around it.
struct Control
{
    ControlEntry control;
    // Drawn over a knob, fader or combo box, or the title of an LED row's bracket.
    juce::String caption;
    // A knob's scale ends (left, right); a fader's scale (top, middle, bottom); a switch's positions
    // (top to bottom); the captions under an LED row's caps.
    juce::StringArray marks;
    // How far a knob's or combo box's caption is raised above its usual place.
    int captionRaise = 0;
};

// The top bar, in the order it is built (the preset name box is built between MIDI LEARN and the
// file icon). The icon buttons and SC and SC LOCK drive no parameter: the front panel acts on them.
namespace TopBar
{
enum : size_t
{
    panel,
    lock,
    clear,
    midiLearn,
    file,
    save,
    undo,
    redo,
    serviceMode,
    serviceLock,
    mpe,
    count
};
}
std::vector<Control> topBarTable (int panelWidth);

// The left column, in the order it is built (the display is placed between the octave knob and
// the portamento amount knob).
namespace LeftColumn
{
enum : size_t
{
    volume,
    balance,
    tune,
    octave,
    portamentoAmount,
    portamentoMode,
    voices,
    portamentoTime,
    pitchVco,
    pitchDestination,
    pitchVcf,
    lfoVco,
    lfoVcf,
    count
};
}
std::vector<Control> leftColumnTable();

// The bottom row, placed from the display's right edge. LOAD, COPY and PASTE drive no parameter.
namespace BottomRow
{
enum : size_t
{
    panelSwitch,
    load,
    copy,
    paste,
    keyMode,
    holdLower,
    holdUpper,
    count
};
}
std::vector<Control> bottomRowTable (int displayRight);

// Two faders of the left column joined by a bracket under them, with its caption.
struct FaderPair
{
    size_t first, second;
    const char* caption;
};
std::array<FaderPair, 2> faderPairs();

// The panels and labels the front panel places.
juce::Rectangle<int> tuningLabelBounds();
juce::Rectangle<int> displayBounds();
juce::Rectangle<int> keyboardPanelBounds (int panelWidth, int panelHeight);
} // namespace FrontPanelLayout
