/*
 * Builds the keyboard panel. The constructor configures the keyboard, adds it and both wheels as
 * children, and hides the modulation wheel. It binds both wheels to their parameters through
 * slider attachments that report to the display. resized places everything with the keyboard
 * layout helpers, and the panel listens to the modulation wheel so that showing or hiding it
 * reruns the layout. The panel keeps its own colours, and updateKeyboardColours copies some of
 * them into the keyboard.
 */
#include "ui/controls/OrvKeyboardComponent.h"
#include "ui/controls/KeyboardPanelGeometry.h"

OrvKeyboardComponent::OrvKeyboardComponent (juce::MidiKeyboardState& keyboardState,
                                            juce::AudioProcessorValueTreeState& parameters,
                                            OrvDisplayParemterChangedCallback& display)
    : keyboard (keyboardState)
{
    setOpaque (true);
    // The background fill reaches one pixel past each edge.
    setPaintingIsUnclipped (true);

    // Octave numbering labels middle C as C4.
    keyboard.setOctaveForMiddleC (4);
    keyboard.setLowestVisibleKey (KeyboardLayout::lowestVisibleKey);
    updateKeyboardColours();

    addAndMakeVisible (keyboard);
    addAndMakeVisible (pitchWheel);
    addAndMakeVisible (modulationWheel);
    // Hidden before the listener is attached below, so this first hiding triggers no layout.
    modulationWheel.setVisible (false);

    modulationWheelAttachment = std::make_unique<OrvSliderAttachment> (display, parameters, "modulationwheel",
                                                                       modulationWheel);
    pitchWheelAttachment = std::make_unique<OrvSliderAttachment> (display, parameters, "pitchwheel", pitchWheel);
    pitchWheel.setSpringsBack (true);
    modulationWheel.addComponentListener (this);
}

OrvKeyboardComponent::~OrvKeyboardComponent()
{
    // Detached first, so the wheel, which is destroyed after this body, no longer notifies the
    // panel.
    modulationWheel.removeComponentListener (this);
    pitchWheelAttachment.reset();
    modulationWheelAttachment.reset();
}

void OrvKeyboardComponent::paint (juce::Graphics& g)
{
    g.setColour (backgroundColour);
    g.fillRect (getLocalBounds().expanded (1));
}

void OrvKeyboardComponent::resized()
{
    const int width = getWidth();
    keyboard.setBounds (KeyboardLayout::keyboardBounds (width, getHeight(), modulationWheel.isVisible()));

    // Key widths come from the whole panel's width. A panel too narrow for one white key keeps
    // the current key width.
    const int keyWidth = KeyboardLayout::keyWidth (width);
    if (keyWidth > 0)
    {
        keyboard.setKeyWidth ((float) keyWidth);
        keyboard.setScrollButtonWidth (KeyboardLayout::scrollButtonWidth (keyWidth));
    }

    pitchWheel.setBounds (KeyboardLayout::pitchWheelBounds (getHeight()));
    modulationWheel.setBounds (KeyboardLayout::modulationWheelBounds (getHeight()));
    // Set again after the key width changes, so each layout scrolls back to the same lowest key.
    keyboard.setLowestVisibleKey (KeyboardLayout::lowestVisibleKey);
}

void OrvKeyboardComponent::componentVisibilityChanged (juce::Component&)
{
    // The keyboard's left edge depends on whether the modulation wheel shows.
    resized();
}

void OrvKeyboardComponent::updateKeyboardColours()
{
    using K = juce::MidiKeyboardComponent;
    keyboard.setColour (K::whiteNoteColourId, juce::Colour (0xffb1b1b1));
    keyboard.setColour (K::blackNoteColourId, juce::Colour (0xff080808));
    keyboard.setColour (K::mouseOverKeyOverlayColourId, juce::Colour (0x10989898));
    keyboard.setColour (K::keyDownOverlayColourId, juce::Colour (0x40ffff98));
    // Only the scroll buttons' background is derived from the panel's current background colour;
    // the other keyboard colours are fixed.
    keyboard.setColour (K::upDownButtonBackgroundColourId, backgroundColour.brighter (0.1f));
    keyboard.setColour (K::textLabelColourId, juce::Colour (0xff454545));
    keyboard.setColour (K::shadowColourId, juce::Colour (0x88000000));
}

void OrvKeyboardComponent::setColours (juce::Colour foreground, juce::Colour background)
{
    foregroundColour = foreground;
    backgroundColour = background;
    // Repaints the panel's own background only; the keyboard keeps its colours until
    // updateKeyboardColours runs.
    repaint();
}
