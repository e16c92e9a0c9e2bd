// Values typed as text into a host's value box (VST3 getParamValueByString, VST2
// effString2Parameter, both answered by the parameter's getValueForText): the text a parameter
// shows, typed back, must give a value that shows the same text.

#include <gtest/gtest.h>

#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "ui/controls/ParameterBinding.h"

#include <cmath>
#include <string>

namespace
{
// Puts a parameter at a normalised value without waiting for anything the host would do.
void put (juce::AudioProcessorParameter& parameter, float normalised)
{
    parameter.setValueNotifyingHost (normalised);
}

// A preset step runs when "presetup" or "presetdown" is set to 1; it would load another program
// under the test's feet.
bool stepsPresets (const juce::AudioProcessorParameter& parameter)
{
    const auto id = dynamic_cast<const juce::RangedAudioParameter&> (parameter).paramID;
    return id == ParamIds::presetUp || id == ParamIds::presetDown;
}

void expectEveryShownTextReadsBack (OrvCore& core)
{
    for (auto* parameter : core.getParameters())
    {
        SCOPED_TRACE ("host index " + std::to_string (parameter->getParameterIndex()) + " ("
                      + parameter->getName (64).toStdString() + ")");
        for (const float shown : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        {
            // The parameter stands at the other end of its range, so that the reading cannot
            // simply keep a value that already shows the text.
            if (! stepsPresets (*parameter))
                put (*parameter, shown < 0.5f ? 1.0f : 0.0f);
            const auto text = parameter->getText (shown, 1024);
            const float read = parameter->getValueForText (text);
            EXPECT_EQ (parameter->getText (read, 1024), text)
                << "typed \"" << text << "\" (shown at " << shown << "), read as " << read;
        }
    }
}
} // namespace

TEST (TypedTexts, EveryParameterReadsBackTheTextItShows)
{
    OrvCore core;
    expectEveryShownTextReadsBack (core);
}

TEST (TypedTexts, TheSyncedDelayAndTheLowerPanelReadBackTheirTextsToo)
{
    // The delay time shows note values while synced, and the engine's texts follow the panel shown.
    OrvCore core;
    put (*core.params->getParameter (ParamIds::delaySync), 1.0f);
    put (*core.params->getParameter (ParamIds::panelModeLowHigh), 0.0f);
    auto* time = core.params->getParameter (ParamIds::delayTime);
    for (int row = 0; row <= 20; ++row)
    {
        const auto text = time->getText ((float) row / 20.0f, 1024);
        put (*time, row < 10 ? 1.0f : 0.0f);
        EXPECT_EQ (time->getText (time->getValueForText (text), 1024), text);
        EXPECT_EQ (time->getText (time->getValueForText (text.toLowerCase()), 1024), text);
    }
}

namespace
{
constexpr float unchecked = -1.0f;

struct TypedRow
{
    const char* id;
    float current; // normalised
    const char* typed;
    const char* shows; // what the value read shows
    float value = unchecked; // the normalised value read, where it matters
};
} // namespace

TEST (TypedTexts, TextsAreReadInTheUnitsAndWordsShown)
{
    const TypedRow rows[] = {
        // the rows: each gave another value before
        { "mastervolume", 0.3f, "5.00", "5.00", 0.5f },
        { "mastervolume", 0.3f, "5", "5.00", 0.5f },
        { "mastervolume", 0.468f, "abc", "4.68", 0.468f },
        { "mastertune", 0.2f, "0.0 Cents", "0.0 Cents", 0.5f },
        { "masteroctave", 0.0f, "0 Octave", "0 Octave", 0.5f },
        { "keymode", 0.0f, "WHOLE", "WHOLE", 1.0f },
        { "holdUpper", 0.0f, "ON", "ON", 1.0f },
        { "numberofvoices", 5.0f / 11.0f, "1", "1", 0.0f },
        // letter case, spaces and the unit are optional
        { "keymode", 0.0f, "whole", "WHOLE", 1.0f },
        { "keymode", 1.0f, " Split ", "SPLIT", 0.5f },
        { "mastervolume", 0.3f, " 5 ", "5.00", 0.5f },
        { "mastertune", 0.2f, "0 cents", "0.0 Cents", 0.5f },
        { "mastertune", 0.2f, "+25", "25.0 Cents", 0.625f },
        { "masteroctave", 0.9f, "-2", "-2 Octave", 0.25f },
        { "masteroctave", 0.9f, "-2 octave", "-2 Octave", 0.25f },
        { "arpmode1", 0.0f, "up & down", "UP & DOWN", 0.75f },
        { "arpmode1", 0.0f, "UP&DOWN", "UP & DOWN", 0.75f },
        { "arprange2", 0.0f, "3 octave", "3 Octave" },
        { "paramfilterslope1", 0.0f, "12 db", "12 dB", 1.0f },
        { "vco1range1", 0.0f, "8'", "8'" },
        { "vco1range1", 0.0f, "4", "4'" },
        { "arpsyncmode", 0.0f, "ext", "EXT", 1.0f },
        { "arpsyncmode", 0.0f, "Host", "HOST", 1.0f / 3.0f },
        { "holdLower", 1.0f, "off", "OFF", 0.0f },
        // numbers between the shown steps go to the nearer one
        { "mastervolume", 0.3f, "5.004", "5.00", 0.5f },
        { "mastervolume", 0.3f, "5.006", "5.01" },
        { "numberofvoices", 0.0f, "5", "5", 4.0f / 11.0f },
        { "numberofvoices", 0.0f, "5.4", "5", 4.0f / 11.0f },
        { "numberofvoices", 0.0f, "5.6", "6", 5.0f / 11.0f },
        { "unisonoVoices1", 0.0f, "4", "4", 0.25f },
        { "delayTime", 0.5f, "2 s", "2.00 s" },
        { "lfotrigger1", 1.0f, "0", "0.0000000", 0.0f },
        { "delaySpread", 0.0f, "0.25", "0.25", 0.25f },
        // a name at an end of a run of numbers
        { "delayDryWet", 0.5f, "OFF", "OFF", 0.0f },
        { "delayDryWet", 0.5f, "off", "OFF", 0.0f },
        { "delayDryWet", 0.0f, "-1", "-1.00" },
        { "delayDryWet", 0.0f, "0", "0.00", 0.5f },
        // numbers past the shown range go to the nearer end
        { "mastervolume", 0.3f, "11", "10.00", 1.0f },
        { "mastervolume", 0.3f, "-3", "0.00", 0.0f },
        { "mastertune", 0.5f, "200 Cents", "100.0 Cents", 1.0f },
        { "masteroctave", 0.5f, "9", "4 Octave", 1.0f },
        { "numberofvoices", 0.5f, "99", "12", 1.0f },
        { "vco1range1", 1.0f, "32", "16'", 0.0f },
        { "mastervolume", 0.3f, "1e40", "10.00", 1.0f },
        { "mastervolume", 0.3f, "inf", "10.00", 1.0f },
        { "mastervolume", 0.3f, "-inf", "0.00", 0.0f },
        { "keymode", 0.5f, "inf", "WHOLE", 1.0f },
        { "keymode", 0.5f, "-inf", "DUAL", 0.0f },
        // texts that name no value keep the value
        { "mastervolume", 0.468f, "", "4.68", 0.468f },
        { "mastervolume", 0.468f, "   ", "4.68", 0.468f },
        { "mastervolume", 0.468f, "nan", "4.68", 0.468f },
        { "mastervolume", 0.468f, "5 Octave", "4.68", 0.468f },
        { "mastertune", 0.2f, "0 octave", "-60.0 Cents", 0.2f },
        { "keymode", 0.5f, "bogus", "SPLIT", 0.5f },
        { "keymode", 0.5f, "2", "SPLIT", 0.5f },
        { "holdUpper", 1.0f, "maybe", "ON", 1.0f },
        { "numberofvoices", 5.0f / 11.0f, "nan", "6", 5.0f / 11.0f },
        // the value shown already: nothing moves
        { "mastervolume", 0.4683f, "4.68", "4.68", 0.4683f },
        { "numberofvoices", 4.5f / 11.0f, "5", "5", 4.5f / 11.0f },
    };

    OrvCore core;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.id) + " at " + juce::String (row.current) + ", typed \"" + row.typed + "\"");
        auto* parameter = core.params->getParameter (row.id);
        ASSERT_NE (parameter, nullptr);
        put (*parameter, row.current);
        const float read = parameter->getValueForText (row.typed);
        ASSERT_TRUE (std::isfinite (read));
        EXPECT_EQ (parameter->getText (read, 1024), juce::String (row.shows));
        if (row.value != unchecked)
        {
            EXPECT_NEAR (read, row.value, 1.0e-6f);
        }
    }
}

TEST (TypedTexts, SyncedDelayLabelsAndEngineTextsAreNames)
{
    OrvCore core;
    auto& params = *core.params;
    auto* time = params.getParameter (ParamIds::delayTime);
    put (*params.getParameter (ParamIds::delaySync), 1.0f);
    put (*time, 0.0f);
    EXPECT_EQ (time->getText (time->getValueForText ("1/4"), 1024), "1/4");
    EXPECT_EQ (time->getText (time->getValueForText ("1/4t"), 1024), "1/4T");
    EXPECT_EQ (time->getText (time->getValueForText ("8/1."), 1024), "8/1.");
    EXPECT_EQ (time->getValueForText ("3/7"), 0.0f) << "no such note value";
    EXPECT_EQ (time->getValueForText ("2 s"), 0.0f) << "seconds are not shown while synced";

    // A text the other layer's panel writes does not depend on the parameter's own value: any
    // value shows it, so the value stays; another text names no value.
    params.arpRateTextUpper.set ("1/8");
    params.arpRateTextLower.set ("1/16");
    auto* rate = params.getParameter (ParamIds::arpRate + juce::String ("1"));
    put (*rate, 0.3f);
    EXPECT_FLOAT_EQ (rate->getValueForText ("1/8"), 0.3f);
    EXPECT_FLOAT_EQ (rate->getValueForText ("1/16"), 0.3f);
}

TEST (TypedTexts, AFrontPanelSliderReadsTextsAsTheHostDoes)
{
    OrvCore core;
    juce::Slider slider;
    const SliderBinding binding (*core.params->valueTreeState, ParamIds::masterTune, slider);
    EXPECT_DOUBLE_EQ (slider.getValueFromText ("0 cents"), 0.5);
    EXPECT_EQ (slider.getTextFromValue (slider.getValueFromText ("-50.0 Cents")), "-50.0 Cents");
}

TEST (TypedTexts, AnyTextGivesAValueInTheRange)
{
    // Texts made of the pieces that the reading looks at (signs, digits, points, exponents, the
    // words for infinity and NaN, units, note values, names, spaces, letters of other scripts), for
    // every parameter: each reading gives a normalised value from 0 to 1 and nothing else.
    const char* const pieces[] = { "-", "+", "0", "5", "9", ".", "e", "E", "1e40", "inf", "nan", "infinity", " ",
                                   "Cents", "Octave", "'", "/", "T", "s", "dB", "ON", "up & down", "\xc3\xbc",
                                   "\xe2\x80\x89", "abc", "," };
    juce::Random random (7);
    OrvCore core;
    for (auto* parameter : core.getParameters())
    {
        SCOPED_TRACE ("host index " + std::to_string (parameter->getParameterIndex()));
        for (int n = 0; n < 40; ++n)
        {
            std::string typed;
            for (int length = random.nextInt (6); length-- > 0;)
                typed += pieces[random.nextInt ((int) std::size (pieces))];
            const float read = parameter->getValueForText (juce::String::fromUTF8 (typed.c_str()));
            EXPECT_TRUE (read >= 0.0f && read <= 1.0f) << "typed \"" << typed << "\" read as " << read;
        }
    }
}

TEST (TypedTexts, Utf16TextsWithLoneSurrogatesReadSafely)
{
    // VST3 hosts hand typed texts over as zero-ended UTF-16, which the framework's adapter turns
    // into a string as below before the parameter reads it. Lone surrogates (a cut pair, a pair in
    // the wrong order) decode to characters of their own, counted and copied alike, so they read
    // as texts that name no value: the parameter keeps its value, as with any other character
    // that no value shows. Under the sanitizers this also shows nothing is read or written past
    // the strings.
    using Unit = juce::uint16;
    const auto read = [] (const std::vector<Unit>& units)
    { return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (units.data()))); };
    const std::vector<std::vector<Unit>> rows = {
        { 0xd800 },                 // a lone high surrogate before the text
        { 0xdc00 },                 // a lone low surrogate
        { 0xdc00, 0xd800 },         // a pair in the wrong order
        { 0xd800, 0xd800, 0xdfff }, // a high surrogate before a whole pair
        { 0xdbff, 0xffff },         // a high surrogate before a character past the low ones
        { 0xd83c, 0xdfb9 },         // a well-formed pair
    };
    OrvCore core;
    auto* volume = core.params->getParameter (ParamIds::masterVolume);
    ASSERT_NE (volume, nullptr);
    volume->setValueNotifyingHost (0.25f);
    for (const auto& row : rows)
        for (const size_t tail : { (size_t) 0, (size_t) 4096 })
            for (const bool atEnd : { false, true })
            {
                // "5" and the units, or the units after "5", then the tail of plain text
                std::vector<Unit> text;
                if (atEnd)
                    text.push_back ('5');
                text.insert (text.end(), row.begin(), row.end());
                if (! atEnd)
                    text.push_back ('5');
                text.insert (text.end(), tail, (Unit) 'a');
                text.push_back (0);
                const auto typed = read (text);
                EXPECT_EQ (volume->getValueForText (typed), 0.25f) << "names no value";
                EXPECT_TRUE (typed.endsWith (juce::String::repeatedString ("a", (int) tail)));
            }
    EXPECT_FLOAT_EQ (volume->getValueForText (read ({ '5', 0 })), 0.5f);
}
