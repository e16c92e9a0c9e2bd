/*
 * Extends the framework's horizontal keyboard with two cached drop-shadow images: one along the
 * top and both ends of the whole keyboard, and one shaped like a black key. resized() renders both
 * again after the base class lays out the keys. paint() draws the keys and then lays the keyboard
 * shadow over them, and drawBlackNote() draws the key shadow under each black key that is not
 * pressed. When a size or key rectangle gives an empty image area, that image is left invalid, and
 * both drawing paths skip an invalid image.
 */
#include "ui/controls/OrvMidiKeyboardComponent.h"
#include "ui/controls/KeyboardPanelGeometry.h"

namespace
{
const juce::Colour keyboardShadowColour { 0x54000000 };
const juce::Colour blackKeyShadowColour { 0x67000000 };
constexpr int topShadowRadius = 25;
constexpr int endShadowRadius = 5;
constexpr int blackKeyShadowRadius = 5;
} // namespace

OrvMidiKeyboardComponent::OrvMidiKeyboardComponent (juce::MidiKeyboardState& keyboardState)
    : juce::MidiKeyboardComponent (keyboardState, juce::KeyboardComponentBase::horizontalKeyboard)
{
    // Declared opaque, so the framework does not paint whatever lies behind the keyboard.
    setOpaque (true);
    setBlackNoteLengthProportion (0.6f);
    setBlackNoteWidthProportion (0.75f);
    // Played with the mouse only: the framework's computer-key mapping never sees a key press.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

OrvMidiKeyboardComponent::~OrvMidiKeyboardComponent() = default;

void OrvMidiKeyboardComponent::paint (juce::Graphics& g)
{
    // Keys first, so the shadow image lies on top of them; the image is rendered smaller and
    // scaled up by KeyboardShadowGeometry::scale.
    juce::MidiKeyboardComponent::paint (g);

    if (keyboardShadow.isValid())
        g.drawImageTransformed (keyboardShadow, juce::AffineTransform::scale (KeyboardShadowGeometry::scale));

    g.setColour (findColour (upDownButtonBackgroundColourId).darker (0.1f));
    // A 2-pixel rule across the top edge, slightly darker than the up/down button background
    // colour.
    g.fillRect (0, 0, getWidth(), 2);
}

void OrvMidiKeyboardComponent::resized()
{
    juce::MidiKeyboardComponent::resized();

    // With zero width or height nothing is rendered, and both images keep their earlier contents.
    if (getWidth() < 1 || getHeight() < 1)
        return;

    // Runs after the base layout, so getRectangleForKey in renderBlackKeyShadow sees the key sizes
    // for the new bounds.
    renderKeyboardShadow();
    renderBlackKeyShadow();
}

void OrvMidiKeyboardComponent::drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                              bool isDown, bool isOver, juce::Colour noteFillColour)
{
    // A pressed key sits flat on the keybed and casts no shadow.
    if (! isDown && blackKeyShadow.isValid())
        g.drawImageTransformed (blackKeyShadow, KeyboardShadowGeometry::blackKeyShadowTransform (area));

    juce::MidiKeyboardComponent::drawBlackNote (midiNoteNumber, g, area, isDown, isOver, noteFillColour);
}

void OrvMidiKeyboardComponent::renderKeyboardShadow()
{
    namespace Shadow = KeyboardShadowGeometry;
    const int w = getWidth(), h = getHeight();
    const auto area = Shadow::keyboardImageArea (w, h);
    if (area.isEmpty())
    {
        keyboardShadow = {};
        return;
    }

    // Cleared ARGB image, so everything outside the shadow stays transparent when it is drawn over
    // the keys.
    keyboardShadow = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (keyboardShadow);

    juce::Path top;
    top.addRoundedRectangle (Shadow::topShadowShape (w, h), Shadow::cornerSize);
    // The top shadow is pushed down by an offset that depends on the height, so it falls onto the
    // keys.
    juce::DropShadow (keyboardShadowColour, topShadowRadius, { 0, Shadow::topShadowOffsetY (h) }).drawForPath (g, top);

    juce::Path ends;
    ends.addRoundedRectangle (Shadow::leftEndShape (h), Shadow::cornerSize);
    ends.addRoundedRectangle (Shadow::rightEndShape (w, h), Shadow::cornerSize);
    // The end shadows have no offset and a much smaller radius than the top shadow.
    juce::DropShadow (keyboardShadowColour, endShadowRadius, {}).drawForPath (g, ends);
}

void OrvMidiKeyboardComponent::renderBlackKeyShadow()
{
    namespace Shadow = KeyboardShadowGeometry;
    // Note 1 is a black key; its rectangle is the template, and drawBlackNote maps the one image
    // onto each black key's area.
    const auto key = getRectangleForKey (1);
    const auto area = Shadow::blackKeyImageArea (key);
    if (area.isEmpty())
    {
        blackKeyShadow = {};
        return;
    }

    blackKeyShadow = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (blackKeyShadow);
    juce::Path shape;
    shape.addRoundedRectangle (Shadow::blackKeyShape (key), Shadow::cornerSize);
    juce::DropShadow (blackKeyShadowColour, blackKeyShadowRadius, {}).drawForPath (g, shape);
}
