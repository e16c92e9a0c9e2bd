/*
 * A juce::AudioProcessor whose overrides all do nothing or return fixed values, so tests can build
 * engine parts that need a processor to own their parameters.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvtest
{
// A processor that does nothing, for tests of engine parts that need one to own parameters.
struct BareProcessor : juce::AudioProcessor
{
    const juce::String getName() const override { return "Headless"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Leaves both the buffer and the MIDI untouched.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    // Reports exactly one program, at index 0, whose name is empty.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace orvtest
