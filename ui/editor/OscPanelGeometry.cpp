/*
 * Places the oscillator and modulator panels' marks, connectors, plates and arcs, with every
 * offset a fixed pixel distance from the control it hangs from. Each function is independent and
 * only returns a value, Path or rectangle, with no shared state. The panel painters stroke, fill
 * or cut with the results. Integer control bounds become float coordinates through
 * SectionGeometry::centreX and the local middleY.
 */
#include "ui/editor/OscPanelGeometry.h"
#include "ui/editor/SectionGeometry.h"

namespace OscPanelGeometry
{
using SectionGeometry::arrowUpStartY;
using SectionGeometry::centreX;

namespace
{
// Every footage mark gets a 12 x 10 box; drawKnobMark squeezes text wider than that.
constexpr int markWidth = 12, markHeight = 10;
constexpr auto rightTop = juce::Justification::topRight;
constexpr auto leftTop = juce::Justification::topLeft;
// The range arc runs this far either side of twelve o'clock (radians, clockwise).
constexpr float arcHalfSweep = 2.1166668f;

juce::Rectangle<int> markBox (int x, int y)
{
    return { x, y, markWidth, markHeight };
}

// The control's y plus the integer half of its height.
float middleY (juce::Rectangle<int> control)
{
    // Integer division is done before the float cast: a control at y 10 with height 25 gives 22,
    // not 22.5.
    return (float) (control.getY() + control.getHeight() / 2);
}
} // namespace

WaveMarkCorners waveMarkCorners (juce::Rectangle<int> knob)
{
    // The side corners sit 5 below the knob's top and the upper pair 12 above it, placed about the
    // centre. For a knob at x 100 with width 60 (centre 130), the x values are 88, 108, 140 and
    // 160.
    const auto x = (float) knob.getX(), y = (float) knob.getY(), centre = centreX (knob);
    return { { x - 12.0f, y + 5.0f },
             { centre - 22.0f, y - 12.0f },
             { centre + 10.0f, y - 12.0f },
             { centre + 30.0f, y + 5.0f } };
}

juce::Rectangle<int> waveWordBox (juce::Rectangle<int> knob, int width)
{
    // The word starts 2 px inside the knob's right edge and 3 below its top. The caller chooses
    // the width to suit the word.
    return { knob.getRight() - 2, knob.getY() + 3, width, markHeight };
}

juce::Path triangleIconPath (float x, float y)
{
    juce::Path path;
    // Starts on the middle line at y + 3.5, rises to the top at x + 5.25, falls to y + 7 at x +
    // 10.5, and returns to the middle at x + 15.75.
    path.startNewSubPath (x, y + 3.5f);
    path.lineTo (x + 5.25f, y);
    path.lineTo (x + 10.5f, y + 7.0f);
    path.lineTo (x + 15.75f, y + 3.5f);
    return path;
}

std::array<TextMark, 4> vco1RangeMarks (juce::Rectangle<int> knob)
{
    // The centre here is an integer. For a knob at x 0 with width 61, the centre is 30, so the 8'
    // box starts at 8 and the 4' box at 40.
    const int x = knob.getX(), y = knob.getY(), centre = x + knob.getWidth() / 2;
    // Marks on the left are right-justified toward the knob, and marks on the right are
    // left-justified toward it.
    return { { { "16'", markBox (x - 14, y + 5), rightTop },
               { "8'", markBox (centre - 22, y - 13), rightTop },
               { "4'", markBox (centre + 10, y - 13), leftTop },
               { "2'", markBox (knob.getRight() + 2, y + 5), leftTop } } };
}

std::array<TextMark, 4> vco2RangeMarks (juce::Rectangle<int> knob)
{
    const int x = knob.getX(), y = knob.getY(), right = knob.getRight();
    // 8' and 4' sit 5 below the knob's top, 16' and 2' sit 49 below it. Each box is nudged inward
    // from the knob's sides.
    return { { { "8'", markBox (x - 7, y + 5), rightTop },
               { "16'", markBox (x - 1, y + 49), rightTop },
               { "2'", markBox (right - 11, y + 49), leftTop },
               { "4'", markBox (right - 5, y + 5), leftTop } } };
}

juce::Path freqModBracket (juce::Rectangle<int> lfoFader, juce::Rectangle<int> envFader,
                           juce::Rectangle<int> destinationSwitch)
{
    const auto lfoX = centreX (lfoFader), envX = centreX (envFader);
    // One rail height, 38 above the LFO fader, serves both legs. The envelope leg drops from it to
    // 26 above its own fader, so the two faders need not share a top.
    const auto top = (float) lfoFader.getY() - 38.0f;
    juce::Path path;
    path.startNewSubPath (lfoX, (float) lfoFader.getY() - 27.0f);
    path.lineTo (lfoX, top);
    path.lineTo (centreX (destinationSwitch), top);
    // The envelope leg is a separate subpath, so it only touches the rail and adds no joint to the
    // LFO-to-switch line.
    path.startNewSubPath (envX, top);
    path.lineTo (envX, (float) envFader.getY() - 26.0f);
    return path;
}

VerticalArrow freqModArrow (juce::Rectangle<int> lfoFader, juce::Rectangle<int> destinationSwitch)
{
    // The arrow starts on the bracket's rail, 38 above the LFO fader, matching freqModBracket's
    // top, and ends 12 above the switch.
    return { centreX (destinationSwitch), (float) lfoFader.getY() - 38.0f,
             (float) destinationSwitch.getY() - 12.0f };
}

juce::Point<float> freqModCaptionCentreTop (juce::Rectangle<int> lfoFader,
                                            juce::Rectangle<int> destinationSwitch)
{
    // The caption is centred midway between the LFO fader and the switch, 56 above the fader,
    // which is 18 above the rail.
    return { (centreX (lfoFader) + centreX (destinationSwitch)) / 2.0f, (float) lfoFader.getY() - 56.0f };
}

juce::Path pwmConnector (juce::Rectangle<int> pwmFader, juce::Rectangle<int> sourceSwitch)
{
    // The route leaves 6 below the fader, goes 6 past its right edge, climbs to the fader's middle
    // (integer half, as middleY), and crosses to the switch's centre.
    const auto bottom = (float) pwmFader.getBottom() + 6.0f;
    const auto side = (float) pwmFader.getRight() + 6.0f;
    const auto level = middleY (pwmFader);
    juce::Path path;
    path.startNewSubPath (centreX (pwmFader), bottom);
    path.lineTo (side, bottom);
    path.lineTo (side, level);
    path.lineTo (centreX (sourceSwitch), level);
    return path;
}

VerticalArrow pwmArrow (juce::Rectangle<int> pwmFader)
{
    // The arrow rises from the connector's start, 6 below the fader, to 10 above the fader's
    // bottom edge, so its head ends inside the fader's bounds.
    return { centreX (pwmFader), (float) pwmFader.getBottom() + 6.0f, (float) pwmFader.getBottom() - 10.0f };
}

Vco2Headers vco2Headers (float panelWidth)
{
    // Everything is measured from the panel's right edge. With width 320, the mix bar starts at
    // 239 and the plates at 247.5, and the title spans 34 to 235.
    const auto mixX = panelWidth - 81.0f;
    const auto plateX = panelWidth - 72.5f;
    return { 34.0f,
             panelWidth - 119.0f,
             { mixX, 0.0f, 81.0f, 40.0f },
             { mixX, 19.0f, 81.0f, 2.0f },
             { plateX, 2.0f, 64.0f, 16.0f },
             { plateX, 22.0f, 64.0f, 16.0f } };
}

SyncFork syncFork (juce::Rectangle<int> syncSwitch)
{
    SyncFork fork;
    const auto centre = centreX (syncSwitch);
    // The bar height is fixed at 64. The stem runs between SectionGeometry's arrowUpStartY and the
    // bar. The bar's ends, 20 either side of the switch centre, are returned so callers can draw
    // the two arrows there.
    fork.barY = 64.0f;
    fork.leftX = centre - 20.0f;
    fork.rightX = centre + 20.0f;
    fork.path.startNewSubPath (centre, arrowUpStartY);
    fork.path.lineTo (centre, fork.barY);
    fork.path.startNewSubPath (fork.leftX, fork.barY);
    fork.path.lineTo (fork.rightX, fork.barY);
    return fork;
}

juce::Path vco2RangeBracket (juce::Rectangle<int> lowFreqSwitch, juce::Rectangle<int> rangeKnob)
{
    const auto from = centreX (lowFreqSwitch), to = centreX (rangeKnob);
    const auto knobY = (float) rangeKnob.getY();
    juce::Path path;
    // The bracket starts 20 above the knob, rises to a rail 30 above it, crosses to the knob's
    // centre, and descends to 12 above the knob.
    path.startNewSubPath (from, knobY - 20.0f);
    path.lineTo (from, knobY - 30.0f);
    path.lineTo (to, knobY - 30.0f);
    path.lineTo (to, knobY - 12.0f);
    return path;
}

float vco2RangeArrowX (juce::Rectangle<int> lowFreqSwitch, juce::Rectangle<int> rangeKnob)
{
    // The midpoint of the two centres, halfway along the bracket's rail.
    return (centreX (lowFreqSwitch) + centreX (rangeKnob)) / 2.0f;
}

juce::Path rangeArc (juce::Rectangle<int> rangeKnob)
{
    // The radius clears the knob by 2 px. The arc has no rotation, is symmetric about twelve
    // o'clock, and begins its own subpath.
    const auto radius = (float) rangeKnob.getWidth() / 2.0f + 2.0f;
    juce::Path path;
    path.addCentredArc (centreX (rangeKnob), middleY (rangeKnob), radius, radius, 0.0f, -arcHalfSweep,
                        arcHalfSweep, true);
    return path;
}

juce::Rectangle<float> rangeArcGapBand (juce::Rectangle<int> rangeKnob)
{
    // A band as wide as the knob, from 7 to 17 below its top, where it crosses both flanks of the
    // arc.
    return rangeKnob.toFloat().withY ((float) rangeKnob.getY() + 7.0f).withHeight (10.0f);
}
} // namespace OscPanelGeometry
