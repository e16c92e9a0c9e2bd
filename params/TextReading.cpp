#include "params/TextReading.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace TextReading
{
namespace
{
// Texts match without regard to letter case and white space: "up & down" reads as "UP & DOWN".
juce::String keyOf (const juce::String& text)
{
    return text.removeCharacters (" \t\r\n\f\v").toLowerCase();
}

bool startsWithWord (juce::String::CharPointerType p, const char* word)
{
    for (; *word != 0; ++word, ++p)
        if (juce::CharacterFunctions::toLowerCase (*p) != (juce::juce_wchar) *word)
            return false;
    return true;
}

// A number at the start of a text and the unit that follows it, as a key: "-50.0 Cents" is -50
// with "cents", "16'" is 16 with "'", "1/4T" is 1 with "/4t".
struct Number
{
    double value;
    juce::String unit;
};

std::optional<Number> readNumber (const juce::String& text)
{
    const auto start = text.getCharPointer().findEndOfWhitespace();
    auto p = start;
    if (*p == '-' || *p == '+')
        ++p;
    const bool digits = p.isDigit() || (*p == '.' && (p + 1).isDigit());
    if (! digits && ! startsWithWord (p, "inf") && ! startsWithWord (p, "nan"))
        return std::nullopt;

    auto end = start; // the framework's reader: the same in every locale
    const double value = juce::CharacterFunctions::readDoubleValue (end);
    if (std::isinf (value) && startsWithWord (end, "inity"))
        end += 5;
    return Number { value, keyOf (juce::String (end)) };
}

// Number order with -0 before 0, so that "-0.00" and "0.00", where a text function shows both,
// are told apart.
bool precedes (double a, double b)
{
    return a < b || (a == b && std::signbit (a) && ! std::signbit (b));
}

class Reader
{
public:
    Reader (float maximumValue, float currentValue, const TextOf& text)
        : maximum (maximumValue), current (currentValue), textOf (text), currentText (text (currentValue)),
          resolution (maximumValue * 1.0e-7f)
    {
    }

    float read (const juce::String& typed)
    {
        const auto wanted = keyOf (typed);
        if (wanted.isEmpty() || keyOf (currentText) == wanted)
            return current;

        const auto number = readNumber (typed);
        if (number && std::isnan (number->value))
            return current;
        if (number)
            if (const auto v = nearestShownNumber (*number))
                return *v;
        if (const auto v = shownName (wanted))
            return *v;
        if (number && std::isinf (number->value))
            return number->value > 0.0 ? maximum : 0.0f;
        return current;
    }

private:
    // The parameter's numbers run from the first text to the last, each a number with one unit.
    // A name may stand at an end of the range ("OFF" at 0): the run then starts just beside it.
    std::optional<float> nearestShownNumber (const Number& typed)
    {
        float lo = 0.0f, hi = maximum;
        auto first = shownNumber (lo);
        if (! first)
            first = shownNumber (lo = std::numeric_limits<float>::min());
        auto last = shownNumber (hi);
        if (! last)
            last = shownNumber (hi = std::nextafter (maximum, 0.0f));
        if (! first || ! last || first->unit != last->unit || hi <= lo)
            return std::nullopt;
        if (typed.unit.isNotEmpty() && typed.unit != first->unit)
            return std::nullopt;

        // Whether a shown number comes before the typed one as the value rises.
        const bool rising = ! precedes (last->value, first->value);
        const auto before = [&typed, rising] (double shown)
        { return rising ? precedes (shown, typed.value) : precedes (typed.value, shown); };

        if (! before (first->value))
            return valueShowingTextOf (lo);
        if (before (last->value))
            return valueShowingTextOf (hi);

        // The last value whose number comes before the typed one, and the first that does not.
        const auto notBefore = [&] (float v)
        {
            const auto shown = shownNumber (v);
            return ! shown || ! before (shown->value);
        };
        const auto [a, b] = edgeOf (lo, hi, notBefore);
        const auto atA = shownNumber (a), atB = shownNumber (b);
        if (! atA || ! atB || atA->unit != first->unit || atB->unit != first->unit)
            return std::nullopt;
        return valueShowingTextOf (std::abs (atA->value - typed.value) < std::abs (atB->value - typed.value) ? a : b);
    }

    std::optional<Number> shownNumber (float v) const
    {
        auto number = readNumber (textOf (v));
        if (number && ! std::isfinite (number->value))
            number.reset();
        return number;
    }

    // Looks for the typed name among the texts shown, halving the spans whose two ends show
    // different texts. A parameter that shows more texts than any list of names holds shows
    // numbers, which are read above; spans narrower than `narrowest` are not looked into.
    std::optional<float> shownName (const juce::String& wanted)
    {
        struct Sample
        {
            float value;
            juce::String key;
        };
        constexpr int mostNames = 64;
        const float narrowest = maximum / 4096.0f;
        const auto sample = [this] (float v) { return Sample { v, keyOf (textOf (v)) }; };

        const Sample lo = sample (0.0f), hi = sample (maximum);
        for (const auto& end : { lo, hi })
            if (end.key == wanted)
                return valueShowingTextOf (end.value);

        juce::StringArray seen { lo.key, hi.key };
        std::vector<std::pair<Sample, Sample>> spans { { lo, hi } }, halves;
        while (! spans.empty())
        {
            halves.clear();
            for (const auto& [a, b] : spans)
            {
                if (a.key == b.key || b.value - a.value <= narrowest)
                    continue;
                const auto middle = sample (a.value + (b.value - a.value) * 0.5f);
                if (middle.key == wanted)
                    return valueShowingTextOf (middle.value);
                if (seen.addIfNotAlreadyThere (middle.key) && seen.size() > mostNames)
                    return std::nullopt;
                halves.emplace_back (a, middle);
                halves.emplace_back (middle, b);
            }
            std::swap (spans, halves);
        }
        return std::nullopt;
    }

    // The value to give for the run of values that show the same text as v: the current value
    // when it is one of them, else a whole number in the run (the range's ends among them), else
    // the run's middle. A number's run takes in the values that show it with another sign of
    // zero, so that "0.0 Cents" gives the value between "-0.0 Cents" and "0.1 Cents", not the
    // middle of its own half.
    float valueShowingTextOf (float v)
    {
        const auto text = textOf (v);
        if (text == currentText)
            return current;

        const auto showsText = [this, &text] (float x) { return textOf (x) == text; };
        if (const auto number = readNumber (text); number && std::isfinite (number->value))
        {
            const auto showsNumber = [this, &number] (float x)
            {
                const auto shown = shownNumber (x);
                return shown && shown->value == number->value && shown->unit == number->unit;
            };
            if (const auto inRun = pickInRun (v, showsNumber, showsText))
                return *inRun;
        }
        return pickInRun (v, showsText, showsText).value_or (v);
    }

    // A whole number of the run of v, else its middle, where it shows the text.
    template <typename InRun, typename ShowsText>
    std::optional<float> pickInRun (float v, const InRun& inRun, const ShowsText& showsText) const
    {
        const float left = inRun (0.0f) ? 0.0f : edgeOf (0.0f, v, inRun).second;
        const float right = inRun (maximum) ? maximum : edgeOf (maximum, v, inRun).second;
        const float middle = left + (right - left) * 0.5f;
        for (const float whole : { std::floor (middle), std::ceil (middle) })
            if (whole >= left && whole <= right && showsText (whole))
                return whole;
        if (showsText (middle))
            return middle;
        return std::nullopt;
    }

    // Halves the span between a value outside a set and one inside it (the set is one run of
    // values), down to the resolution; gives the two values beside its edge, outside and inside.
    template <typename Inside>
    std::pair<float, float> edgeOf (float outside, float inside, const Inside& isInside) const
    {
        while (std::abs (inside - outside) > resolution)
        {
            const float middle = outside + (inside - outside) * 0.5f;
            if (middle == outside || middle == inside)
                break;
            (isInside (middle) ? inside : outside) = middle;
        }
        return { outside, inside };
    }

    const float maximum, current;
    const TextOf& textOf;
    const juce::String currentText;
    const float resolution;
};
} // namespace

float valueForText (const juce::String& typed, float maximum, float current, const TextOf& textOf)
{
    if (! (maximum > 0.0f) || textOf == nullptr)
        return current;
    return Reader (maximum, current, textOf).read (typed);
}
} // namespace TextReading
