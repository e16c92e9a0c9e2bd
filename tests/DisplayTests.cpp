/*
 * Tests the LCD display against a fake model and then against a real processor core. The display
 * takes touched, value-changed and show-text reports at any time but only stores them. Its timer
 * callback, called here directly through tick(), reads the program name and rebuilds the lines;
 * getRepaintRequestCount shows how many repaints each tick asked for. Parameter texts come through
 * the model's findParameter, so the fake parameter counts getText calls and records the length
 * limits asked for. Separate tests check the static layout numbers and the rendered pixels.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"

#include "processor/OrvCore.h"
#include "ui/controls/OrvDisplay.h"
#include "ui/controls/OrvLookAndFeel.h"
#include <map>

namespace
{
// A parameter that records how the display asks it for texts.
struct FakeParameter : juce::AudioProcessorParameter
{
    explicit FakeParameter (juce::String n) : name (std::move (n)) {}

    float getValue() const override { return 0.0f; }
    void setValue (float) override {}
    float getDefaultValue() const override { return 0.0f; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.0f; }

    // Records the length limit the display passes and cuts the name to it.
    juce::String getName (int maximumLength) const override
    {
        nameLengthAsked = maximumLength;
        return name.substring (0, maximumLength);
    }

    // Counts calls so tests can prove how many rebuilds happened. The text is the value to two
    // decimals plus " dB", so 0.5 gives "0.50 dB".
    juce::String getText (float v, int maximumLength) const override
    {
        ++textRequests;
        textLengthAsked = maximumLength;
        return juce::String (v, 2) + " dB";
    }

    juce::String name;
    // Mutable because the const overrides getName and getText update these counters.
    mutable int textRequests = 0, textLengthAsked = 0, nameLengthAsked = 0;
};

struct FakeModel : OrvDisplayModel
{
    // An unknown id gives nullptr, which the unknown-identifier test relies on.
    juce::AudioProcessorParameter* findParameter (const juce::String& id) const override
    {
        auto it = parameters.find (id);
        return it != parameters.end() ? it->second.get() : nullptr;
    }

    juce::String getProgramName() const override { return programName; }

    FakeParameter& add (const juce::String& id, const juce::String& name)
    {
        // Replaces any parameter already stored under the id. The returned reference stays valid
        // while the map's unique_ptr holds the parameter, which lasts as long as the model.
        return *(parameters[id] = std::make_unique<FakeParameter> (name));
    }

    std::map<juce::String, std::unique_ptr<FakeParameter>> parameters;
    juce::String programName { "Startup" };
};

struct DisplayTest : ::testing::Test
{
    // Members are built in declaration order, so model and its two parameters exist before display
    // takes a reference to the model.
    DisplayTest()
        : cutoff (model.add ("cutoff", "Filter Cutoff LOWER")),
          resonance (model.add ("reso", "Filter Resonance LOWER"))
    {
    }

    // Ticks once and returns how many repaints that tick asked for.
    int tick()
    {
        // Calls timerCallback directly rather than waiting for the 100 ms timer, so each call is
        // exactly one update.
        const int before = display.getRepaintRequestCount();
        display.timerCallback();
        return display.getRepaintRequestCount() - before;
    }

    void expectLines (const juce::String& title, const juce::String& valueText)
    {
        EXPECT_EQ (display.getTitleLine(), title);
        EXPECT_EQ (display.getValueLine(), valueText);
    }

    FakeModel model;
    FakeParameter& cutoff;
    FakeParameter& resonance;
    OrvDisplay display { model };
};

TEST_F (DisplayTest, FirstTickShowsOnlyTheProgramName)
{
    EXPECT_TRUE (display.isTimerRunning());
    EXPECT_EQ (display.getTimerInterval(), 100);
    EXPECT_TRUE (display.isOpaque());
    EXPECT_EQ (display.getProcessor(), nullptr);
    // No program name is read before the first tick.
    EXPECT_TRUE (display.getShownProgramName().isEmpty());

    // The first tick picks up "Startup" and repaints once. The lines stay empty because nothing
    // has been touched.
    EXPECT_EQ (tick(), 1);
    EXPECT_EQ (display.getShownProgramName(), "Startup");
    expectLines ({}, {});
    EXPECT_EQ (tick(), 0) << "nothing changed";
}

TEST_F (DisplayTest, ManyValueReportsInOneTickGiveOneRebuildWithTheLastValue)
{
    tick();
    display.parameterTouched ("cutoff", 0.1f);
    for (int i = 1; i <= 20; ++i)
        display.parameterValueChanged ("cutoff", 0.05f * (float) i);
    // The one repaint counted here is the first tick's; the twenty reports after it drew nothing.
    EXPECT_EQ (display.getRepaintRequestCount(), 1) << "reports alone draw nothing";
    expectLines ({}, {});

    // One tick rebuilds once from the last report, 0.05 × 20 = 1.0. It asks getText once with a
    // limit of 20 and the name with a limit of 50, and appends a colon to the title.
    EXPECT_EQ (tick(), 1);
    EXPECT_EQ (cutoff.textRequests, 1);
    EXPECT_EQ (cutoff.textLengthAsked, 20);
    EXPECT_EQ (cutoff.nameLengthAsked, 50);
    expectLines ("Filter Cutoff LOWER:", "1.00 dB");
    EXPECT_FALSE (display.isDirty());
    EXPECT_EQ (tick(), 0);
}

TEST_F (DisplayTest, OnlyTheShownParameterTakesValueChanges)
{
    // The later touch wins: reso is shown with its own value, 0.5.
    display.parameterTouched ("cutoff", 0.25f);
    display.parameterTouched ("reso", 0.5f);
    tick();
    expectLines ("Filter Resonance LOWER:", "0.50 dB");

    // the control touched first keeps reporting; the display no longer listens to it
    display.parameterValueChanged ("cutoff", 0.75f);
    EXPECT_FALSE (display.isDirty());
    EXPECT_EQ (tick(), 0);
    EXPECT_EQ (cutoff.textRequests, 0);
    expectLines ("Filter Resonance LOWER:", "0.50 dB");

    // equal text in another string object is the same identifier
    display.parameterValueChanged (juce::String ("re") + "so", 0.3f);
    EXPECT_TRUE (display.isDirty());
    EXPECT_EQ (tick(), 1);
    expectLines ("Filter Resonance LOWER:", "0.30 dB");
}

TEST_F (DisplayTest, UnknownIdentifierRepaintsButKeepsTheLines)
{
    display.parameterTouched ("cutoff", 0.5f);
    tick();
    // An unknown id becomes the shown id and causes a repaint. With no parameter to ask, the
    // previous lines stay.
    display.parameterTouched ("nothing", 0.9f);
    EXPECT_EQ (tick(), 1);
    EXPECT_EQ (display.getParameterId(), "nothing");
    expectLines ("Filter Cutoff LOWER:", "0.50 dB");

    // the lines still show cutoff, but its reports no longer reach the display
    display.parameterValueChanged ("cutoff", 0.2f);
    EXPECT_FALSE (display.isDirty());
}

TEST_F (DisplayTest, ProgramRenameFollowsWithinOneTickAndKeepsTheParameterLines)
{
    display.parameterTouched ("cutoff", 0.5f);
    tick();
    // The name is read from the model on every tick, so a rename shows after one tick with no
    // report.
    model.programName = "Brass Section";
    EXPECT_EQ (tick(), 1);
    EXPECT_EQ (display.getShownProgramName(), "Brass Section");
    expectLines ("Filter Cutoff LOWER:", "0.50 dB");
    EXPECT_EQ (cutoff.textRequests, 1) << "a rename does not rebuild the parameter lines";
}

TEST_F (DisplayTest, ShowTextReplacesTheLinesAndLeavesNoParameterShown)
{
    display.parameterTouched ("cutoff", 0.5f);
    tick();
    // showText sets both lines at once, with a colon after the title as parameter titles get. It
    // clears the parameter id and leaves the repaint to the next tick.
    display.showText ("Voice 3 Cutoff", "+12");
    expectLines ("Voice 3 Cutoff:", "+12");
    EXPECT_TRUE (display.getParameterId().isEmpty());
    EXPECT_TRUE (display.isDirty());

    EXPECT_EQ (tick(), 1);
    expectLines ("Voice 3 Cutoff:", "+12");
    // With no parameter shown, no value report marks the display dirty.
    display.parameterValueChanged ("cutoff", 0.9f);
    EXPECT_FALSE (display.isDirty());
    EXPECT_EQ (cutoff.textRequests, 1);
}

TEST (DisplayLayout, LinesAreDrawnWithTheTitleUpperCased)
{
    // At width 254 each line starts 10 in and is 234 wide (254 − 20) and 100 high. Tops are 5, 30
    // and 45 with font heights 24, 18 and 26; the title is upper-cased and only the value is
    // right-aligned.
    const auto lines = OrvDisplay::layoutLines ("Init", "Filter Cutoff LOWER:", "1.2 kHz", 254);
    struct Expected
    {
        const char* text;
        float height;
        juce::Rectangle<int> area;
        juce::Justification justification;
    };
    const Expected expected[] = {
        { "Init", 24.0f, { 10, 5, 234, 100 }, juce::Justification::topLeft },
        { "FILTER CUTOFF LOWER:", 18.0f, { 10, 30, 234, 100 }, juce::Justification::topLeft },
        { "1.2 kHz", 26.0f, { 10, 45, 234, 100 }, juce::Justification::topRight },
    };
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ (lines[i].text, expected[i].text) << i;
        EXPECT_EQ (lines[i].fontHeight, expected[i].height) << i;
        EXPECT_EQ (lines[i].area, expected[i].area) << i;
        EXPECT_EQ (lines[i].justification, expected[i].justification) << i;
    }
    // The face is inset by 10 on every side, so 254 by 100 gives 234 by 80.
    EXPECT_EQ (OrvDisplay::faceArea (254, 100), juce::Rectangle<float> (10, 10, 234, 80));
    EXPECT_EQ (OrvDisplay::lcdColour(), juce::Colour (0xff5b7350));
    EXPECT_EQ (OrvDisplay::lcdFillColour(), juce::Colour (0xff526848));
    EXPECT_FLOAT_EQ (OrvDisplay::lineFont (18.0f).getHorizontalScale(), 0.9f);
    EXPECT_TRUE (OrvDisplay::lineFont (18.0f).isBold());
}

// Pixels close to the text colour.
int countInk (const juce::Image& image, juce::Rectangle<int> area)
{
    // A pixel counts as ink when each of red, green and blue is within 11 of the text colour. The
    // empty face shows none, so the face colours never count.
    const auto ink = juce::Colour (OrvDisplay::textArgb);
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            n += std::abs (p.getRed() - ink.getRed()) < 12 && std::abs (p.getGreen() - ink.getGreen()) < 12
                         && std::abs (p.getBlue() - ink.getBlue()) < 12
                     ? 1
                     : 0;
        }
    return n;
}

TEST_F (DisplayTest, PaintShowsTheGlowingFaceAndTheLinesWhereTheyBelong)
{
    OrvSharedLookAndFeel lookAndFeel;
    display.setSize (254, 100);
    const auto empty = orvtest::render (display);
    const auto centre = empty.getPixelAt (127, 50);
    const auto face = OrvDisplay::lcdColour();
    EXPECT_NEAR (centre.getRed(), face.getRed(), 2);
    EXPECT_NEAR (centre.getGreen(), face.getGreen(), 2);
    EXPECT_NEAR (centre.getBlue(), face.getBlue(), 2);
    // the glow fades towards the border, down to the darker fill
    const auto border = empty.getPixelAt (1, 50);
    EXPECT_LT (border.getGreen(), centre.getGreen());
    EXPECT_GE (border.getGreen(), OrvDisplay::lcdFillColour().getGreen());
    // Apart from a 2-pixel rim, the empty face holds no ink.
    EXPECT_EQ (countInk (empty, empty.getBounds().reduced (2)), 0);

    model.programName = "Init";
    display.parameterTouched ("cutoff", 0.5f);
    tick();
    const auto drawn = orvtest::render (display);
    // The boxes follow layoutLines: the program name from y 5, the title from y 30, and the value
    // right-aligned in the line starting at y 45, so its ink lies towards x 244.
    EXPECT_GT (countInk (drawn, { 10, 5, 60, 22 }), 10) << "program name at the top left";
    EXPECT_GT (countInk (drawn, { 10, 30, 60, 14 }), 10) << "title at the left";
    EXPECT_GT (countInk (drawn, { 160, 50, 84, 24 }), 10) << "value at the right";
    EXPECT_EQ (countInk (drawn, { 10, 50, 100, 24 }), 0) << "nothing at the left of the value line";
}

TEST (DisplayOnProcessor, ShowsARealParameterAndFollowsTheProgramName)
{
    OrvCore core;
    OrvDisplay display (core);
    EXPECT_EQ (display.getProcessor(), &core);

    // A real parameter of the core's tree, so the title and value come from the core's own
    // parameter texts.
    auto* cutoff = core.params->getParameter ("paramfiltercutoff1");
    ASSERT_NE (cutoff, nullptr);
    display.parameterTouched ("paramfiltercutoff1", 0.5f);
    display.timerCallback();
    EXPECT_EQ (display.getTitleLine(), "Filter Cutoff LOWER:");
    // The value line is exactly the parameter's text for 0.5 at the 20-character limit the fake
    // tests observed.
    EXPECT_EQ (display.getValueLine(), cutoff->getText (0.5f, 20));
    EXPECT_TRUE (display.getValueLine().isNotEmpty());
    EXPECT_EQ (display.getShownProgramName(), core.params->programName.get());

    // Renaming program 0 reaches the display on the next tick, and the parameter title line is
    // kept.
    core.changeProgramName (0, "Renamed Pad");
    display.timerCallback();
    EXPECT_EQ (display.getShownProgramName(), "Renamed Pad");
    EXPECT_EQ (display.getTitleLine(), "Filter Cutoff LOWER:");
}
} // namespace
