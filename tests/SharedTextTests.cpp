// Display texts written on the audio thread: numbers are formatted as the framework's number text
// does, and writers never wait for each other.

#include <gtest/gtest.h>

#include "params/SharedText.h"

#include <atomic>
#include <random>
#include <thread>

TEST (SharedText, NumbersReadAsTheFrameworksNumberText)
{
    // Exact halves round to even, as the framework's text (and printf) do.
    const double values[] = { 0.0, 0.001, 0.005, 0.125, 0.375, 0.5, 0.625, 0.875, 1.0, 2.5, 3.5625, 12.345,
                              24.995, 25.0, 39.999, 40.0, 123.456, -12.0, -0.5 };
    for (double d : values)
    {
        const float v = (float) d; // the engine formats floats
        char text[SeqLockText::bufferSize];
        SeqLockText::formatFixed (text, v, 2, " Hz");
        EXPECT_EQ (juce::String (text), juce::String ((double) v, 2) + " Hz") << v;
    }
    // Whole numbers without decimals, as the integer text.
    for (int v : { -36, -12, -1, 0, 7, 24 })
    {
        char text[SeqLockText::bufferSize];
        SeqLockText::formatFixed (text, (float) v, 0, "");
        EXPECT_EQ (juce::String (text), juce::String (v));
    }

    std::mt19937 rng (5);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (int i = 0; i < 20000; ++i)
    {
        const float v = unit (rng);
        const float f = v * v * v * 24.5f + 0.5f; // the arpeggiator's free rates
        char text[SeqLockText::bufferSize];
        SeqLockText::formatFixed (text, f, 2, "");
        ASSERT_EQ (juce::String (text), juce::String ((double) f, 2)) << f;
    }
}

TEST (SharedText, LastWriteWinsAndWritersDoNotWaitForEachOther)
{
    SeqLockText text;
    text.set ("one");
    text.set ("two");
    EXPECT_EQ (text.get(), "two");
    text.setNumber (3.25, 2, " Hz");
    EXPECT_EQ (text.get(), "3.25 Hz");
    SeqLockText copy;
    copy.copyFrom (text);
    EXPECT_EQ (copy.get(), "3.25 Hz");

    // Two writers and a reader at once: every text read is one that was written, whole.
    std::atomic<bool> stop { false };
    auto writer = [&] (const char* a, const char* b)
    {
        for (int i = 0; ! stop.load(); ++i)
            text.set ((i & 1) != 0 ? a : b);
    };
    std::thread w1 (writer, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "bb");
    std::thread w2 (writer, "cccccccccccccccccccc", "dddddddddddddddddddddddddddddddddddddddddddddddddddddd");
    const juce::StringArray valid { "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "bb", "cccccccccccccccccccc",
                                    "dddddddddddddddddddddddddddddddddddddddddddddddddddddd", "3.25 Hz" };
    for (int i = 0; i < 20000; ++i)
        ASSERT_TRUE (valid.contains (text.get())) << text.get();
    stop = true;
    w1.join();
    w2.join();
}
