/*
 * Points HOME at a fresh folder, starts JUCE, then runs every test.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "TestHome.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    orvtest::useFreshHome();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
