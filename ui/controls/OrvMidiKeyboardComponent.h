#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

// The on-screen keyboard: the framework's horizontal keyboard on a MIDI keyboard state shared with
// the audio thread, with soft shadows. Mouse presses set and clear notes in the state (channel 1,
// velocity from the click height); notes the state reports on, from any source, are drawn pressed.
// It takes no keyboard focus, so typing never plays notes. The shadows are rendered at a quarter
// size on each resize and only blitted when painting. Message thread only.
class OrvMidiKeyboardComponent : public juce::MidiKeyboardComponent
{
public:
    explicit OrvMidiKeyboardComponent (juce::MidiKeyboardState& keyboardState);
    ~OrvMidiKeyboardComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area, bool isDown,
                        bool isOver, juce::Colour noteFillColour) override;

    // The rendered shadow images; invalid while the keyboard is too small to have them.
    const juce::Image& getKeyboardShadow() const noexcept { return keyboardShadow; }
    const juce::Image& getBlackKeyShadow() const noexcept { return blackKeyShadow; }

private:
    void renderKeyboardShadow();
    void renderBlackKeyShadow();

    juce::Image keyboardShadow;
    juce::Image blackKeyShadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvMidiKeyboardComponent)
};
