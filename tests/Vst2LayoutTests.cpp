#include <gtest/gtest.h>
#include "processor/OrvCore.h"

namespace
{
using Set = juce::AudioChannelSet;

juce::AudioProcessor::BusesLayout outputs (std::initializer_list<Set> buses)
{
    juce::AudioProcessor::BusesLayout layout;
    for (auto& s : buses)
        layout.outputBuses.add (s);
    return layout;
}

// An instance made as the VST2 adapter makes it.
std::unique_ptr<OrvCore> makeAs (juce::AudioProcessor::WrapperType type)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto core = std::make_unique<OrvCore>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return core;
}
} // namespace

// The VST2 adapter keeps all three stereo buses on and lets a host's speaker arrangement change only
// the main bus; its channel tables hold six channels.
TEST (Vst2Layout, TotalOutputStaysWithinTheSixPins)
{
    auto vst2 = makeAs (juce::AudioProcessor::wrapperType_VST);
    ASSERT_EQ (vst2->wrapperType, juce::AudioProcessor::wrapperType_VST);
    EXPECT_TRUE (vst2->isBusesLayoutSupported (outputs ({ Set::stereo(), Set::stereo(), Set::stereo() })));
    EXPECT_TRUE (vst2->isBusesLayoutSupported (outputs ({ Set::discreteChannels (6), Set::disabled(), Set::disabled() })));
    EXPECT_FALSE (vst2->isBusesLayoutSupported (outputs ({ Set::discreteChannels (6), Set::stereo(), Set::stereo() })));
    EXPECT_FALSE (vst2->isBusesLayoutSupported (outputs ({ Set::create5point1(), Set::stereo(), Set::stereo() })));

    // The other formats examine the main bus only.
    auto vst3 = makeAs (juce::AudioProcessor::wrapperType_VST3);
    EXPECT_TRUE (vst3->isBusesLayoutSupported (outputs ({ Set::discreteChannels (6), Set::stereo(), Set::stereo() })));
}

// A host that asks for a six-channel main output (as the framework's own VST2 host does when the
// pins name no speakers) is refused, and the instance keeps its six channels.
TEST (Vst2Layout, SixChannelMainRequestKeepsTheChannelCount)
{
    auto vst2 = makeAs (juce::AudioProcessor::wrapperType_VST);
    vst2->enableAllBuses();
    ASSERT_EQ (vst2->getTotalNumOutputChannels(), 6);
    auto layout = vst2->getBusesLayout();
    layout.getChannelSet (false, 0) = Set::create5point1();
    EXPECT_FALSE (vst2->setBusesLayout (layout));
    EXPECT_EQ (vst2->getTotalNumOutputChannels(), 6);
}
