/*
 * Checks one layer's four oscillator panels (LFO, VCO MOD, VCO-1, VCO-2) against the processor's
 * parameters and the panel geometry. OscRig builds a processor, its display and the panels for a
 * layer suffix, places them where the tests expect, and exposes each panel's binding list. The
 * tests check that every child control is bound to its own layer's parameter, and each control's
 * kind, place and captions. They check that a real mouse gesture at a layer panel point moves only
 * the expected parameter, where OscPanelGeometry puts connectors and marks, and sampled pixels of
 * rendered gallery images.
 */
#include <gtest/gtest.h>

#include "GalleryOutput.h"
#include "HeadlessWindow.h"
#include "MouseGesture.h"
#include "processor/OrvCore.h"
#include "params/Params.h"
#include "ui/controls/ImageSlider.h"
#include "ui/controls/OrvDisplay.h"
#include "ui/controls/OrvKnobs.h"
#include "ui/controls/OrvLookAndFeel.h"
#include "ui/controls/OrvSwitches.h"
#include "ui/editor/OrvLfoComponent.h"
#include "ui/editor/OrvVco1Component.h"
#include "ui/editor/OrvVco2Component.h"
#include "ui/editor/OrvVcoModComponent.h"
#include "ui/editor/OscPanelGeometry.h"

#include <cmath>
#include <map>
#include <set>

namespace
{
using juce::Point;
using juce::Rectangle;

// A processor, its display and one layer's four panels, placed as the layer panel places them.
struct OscRig
{
    // Declared first: the display and, through it, the panels are built from it.
    OrvCore core;
    OrvDisplay display { core };
    // Must stay declared before the panels, since members initialise in declaration order and each
    // panel is constructed with this suffix.
    juce::String suffix;
    OrvLfoComponent lfo;
    OrvVcoModComponent vcoMod;
    OrvVco1Component vco1;
    OrvVco2Component vco2;

    explicit OscRig (const juce::String& layerSuffix)
        : suffix (layerSuffix), lfo (display, suffix), vcoMod (display, suffix), vco1 (display, suffix),
          vco2 (display, suffix)
    {
        // Panel origins in layer panel coordinates. The gesture test adds them to local points,
        // e.g. LFO local (30, 180) becomes (345, 230).
        lfo.setBounds (315, 50, 210, 260);
        vcoMod.setBounds (539, 50, 320, 260);
        vco1.setBounds (873, 50, 282, 260);
        vco2.setBounds (1135, 50, 454, 260);
    }

    struct Panel
    {
        const char* name;
        juce::Component* component;
        const PanelBindingList* bindings;
    };
    // Built fresh on each call; the pointers refer to the rig's own members and stay valid while
    // the rig lives.
    std::vector<Panel> panels()
    {
        return { { "LFO", &lfo, &lfo.getBindings() },
                 { "VCO MOD", &vcoMod, &vcoMod.getBindings() },
                 { "VCO-1", &vco1, &vco1.getBindings() },
                 { "VCO-2", &vco2, &vco2.getBindings() } };
    }

    // The control bound to this parameter, or null.
    juce::Component* controlFor (const juce::String& parameterId)
    {
        // Linear search across all panels: the first binding with the id wins.
        for (const auto& panel : panels())
            for (const auto& binding : *panel.bindings)
                if (binding.parameterId == parameterId)
                    return binding.control;
        return nullptr;
    }

    // Normalised values of every processor parameter that has an id, keyed by id, so two snapshots
    // can be diffed.
    std::map<juce::String, float> parameterValues()
    {
        std::map<juce::String, float> values;
        for (auto* p : core.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                values[withId->getParameterID()] = withId->getValue();
        return values;
    }
};

TEST (OscPanels, EveryControlIsBoundToItsOwnLayersParameter)
{
    // Layer suffixes 1 and 2: each rig's controls must all carry that layer's suffix.
    for (const juce::String suffix : { "1", "2" })
    {
        OscRig rig (suffix);
        std::set<juce::String> ids;
        for (const auto& panel : rig.panels())
        {
            // Equal counts mean no child of the panel is left without a binding.
            EXPECT_EQ ((int) panel.bindings->size(), panel.component->getNumChildComponents())
                << panel.name << ": every child control is bound";
            for (const auto& binding : *panel.bindings)
            {
                SCOPED_TRACE (binding.parameterId);
                EXPECT_TRUE (binding.parameterId.endsWith (suffix));
                // The bound id must exist among the processor's parameters.
                EXPECT_NE (rig.core.params->getParameter (binding.parameterId), nullptr);
                ASSERT_NE (binding.control, nullptr);
                EXPECT_EQ (binding.control->getParentComponent(), panel.component);
                EXPECT_TRUE (binding.control->isVisible());
                ids.insert (binding.parameterId);
            }
        }
        // five LFO, six VCO MOD, three VCO-1 and six VCO-2 controls, all distinct
        EXPECT_EQ (ids.size(), 20u);
    }
}

// What kind of control a table row expects, and its frame or position count or caption.
struct Expected
{
    const char* id;
    const char* kind;
    Rectangle<int> bounds;
    // Frame count for a knob and position count for a switch; faders and buttons leave it 0.
    int count = 0;
    // Compared only for buttons.
    const char* caption = "";
};

void expectKind (juce::Component& control, const Expected& e)
{
    const juce::String kind (e.kind);
    // Any kind other than fader, knob or switch is checked as a toggling, non-momentary
    // OrvTextButton.
    if (kind == "fader")
    {
        auto* fader = dynamic_cast<ImageSlider*> (&control);
        ASSERT_NE (fader, nullptr);
        EXPECT_EQ (fader->getSteps(), 0);
    }
    else if (kind == "knob")
    {
        auto* knob = dynamic_cast<FilmStripKnob*> (&control);
        ASSERT_NE (knob, nullptr);
        EXPECT_EQ (knob->getFrameCount(), e.count);
    }
    else if (kind == "switch")
    {
        auto* lever = dynamic_cast<OrvSwitchSlider*> (&control);
        ASSERT_NE (lever, nullptr);
        EXPECT_EQ (lever->getNumPositions(), e.count);
    }
    else
    {
        auto* button = dynamic_cast<OrvTextButton*> (&control);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getCaption(), juce::String (e.caption));
        EXPECT_FALSE (button->isMomentary());
        EXPECT_TRUE (button->getClickingTogglesState());
    }
}

TEST (OscPanels, ControlsHaveTheirKindAndPlace)
{
    // Bounds are relative to each control's own panel, so rows of different panels share values
    // such as x 5.
    const Expected table[] = {
        { "lforate1", "fader", { 5, 100, 50, 125 } },
        { "lfodelay1", "fader", { 57, 100, 50, 125 } },
        { "lfowaveform1", "knob", { 134, 128, 60, 60 }, 4 },
        { "lfosync1", "button", { 134, 222, 60, 24 }, 0, "SYNC" },
        { "lfotrigger1", "button", { 134, 193, 60, 24 }, 0, "TRIG" },
        { "vcomodulatorlfoamount1", "fader", { 5, 100, 50, 125 } },
        { "vcomodulatorenvamount1", "fader", { 57, 100, 50, 125 } },
        { "vcomodulatorvcodestination1", "switch", { 111, 128, 32, 60 }, 4 },
        { "vcomodulatorpwmamount1", "fader", { 189, 100, 50, 125 } },
        { "vcomodulatorpwmsource1", "switch", { 251, 128, 32, 60 }, 4 },
        { "vcomodulatorpwmsourceinv1", "button", { 259, 222, 60, 24 }, 0, "INV" },
        { "vco1crossamount1", "fader", { 5, 100, 50, 125 } },
        { "vco1wave1", "knob", { 176, 128, 60, 60 }, 4 },
        { "vco1range1", "knob", { 83, 128, 60, 60 }, 4 },
        { "vco2sync1", "switch", { 10, 128, 32, 45 }, 3 },
        { "vco2lowfreq1", "switch", { 54, 128, 32, 30 }, 2 },
        { "vco2range1", "knob", { 111, 128, 60, 60 }, 1000 },
        { "vco2finetune1", "knob", { 199, 128, 60, 60 }, 10000 },
        { "vco2wave1", "knob", { 287, 128, 60, 60 }, 4 },
        { "vcomix1", "knob", { 381, 128, 60, 60 }, 1000 },
    };
    // Only layer 1's ids are listed; the binding test already checks that layer 2 uses its own
    // suffix.
    OscRig rig ("1");
    for (const auto& e : table)
    {
        SCOPED_TRACE (e.id);
        auto* control = rig.controlFor (e.id);
        ASSERT_NE (control, nullptr);
        EXPECT_EQ (control->getBounds(), e.bounds);
        expectKind (*control, e);
    }
}

// Captions compared with the processor's own value texts: letter case, spaces and hyphens aside.
juce::String normalised (const juce::String& text)
{
    // E.g. "X-Mod" and "x mod" both become "XMOD".
    return text.toUpperCase().removeCharacters (" -");
}

TEST (OscPanels, SwitchCaptionsReadDownFromValueOne)
{
    OscRig rig ("1");
    auto textAt = [&] (const char* id, float value) {
        return rig.core.params->getParameter (id)->getText (value, 20);
    };
    auto list = [] (const auto& captions) {
        return std::vector<const char*> (captions.begin(), captions.end());
    };

    struct Case
    {
        const char* id;
        std::vector<const char*> captions; // top to bottom, evenly over the values 1 down to 0
    };
    const Case cases[] = {
        { "vcomodulatorvcodestination1", list (OrvVcoModComponent::destinationCaptions) },
        { "vcomodulatorpwmsource1", list (OrvVcoModComponent::pwmSourceCaptions) },
        { "vco2sync1", list (OrvVco2Component::syncCaptions) },
    };
    for (const auto& c : cases)
    {
        // Caption i maps to value 1 - i / last; with four captions that gives 1, 2/3, 1/3 and 0.
        const auto last = (float) c.captions.size() - 1.0f;
        for (size_t i = 0; i < c.captions.size(); ++i)
            EXPECT_EQ (normalised (c.captions[i]), normalised (textAt (c.id, 1.0f - (float) i / last)))
                << c.id << " caption " << i;
    }
    // Pins exact first captions, since the normalised comparison ignores case, spaces and hyphens.
    EXPECT_EQ (juce::String (OrvVcoModComponent::destinationCaptions[0]), "X MOD");
    EXPECT_EQ (juce::String (OrvVco2Component::lowFrequencyCaptions[0]), "NORMAL");
    // The low-frequency switch is not in the table; only its top caption is compared, at value 1.
    EXPECT_EQ (normalised (OrvVco2Component::lowFrequencyCaptions[0]),
               normalised (textAt ("vco2lowfreq1", 1.0f)));
}

// A press and release on a control found by a hit test at a point of the layer panel. "up" drags
// 30 units up, "down" 30 down, "click" releases where it pressed.
void gestureAt (juce::Component& window, Point<int> at, const char* gesture)
{
    // Hit-tests the window, so whichever control is on top at the point takes the gesture, not
    // necessarily the intended one.
    auto* hit = window.getComponentAt (at);
    ASSERT_NE (hit, nullptr);
    // dragGesture works in the hit component's own coordinates.
    const auto local = hit->getLocalPoint (&window, at).toFloat();
    const juce::String kind (gesture);
    // "click" passes an empty path: down and up at the same point with no drag.
    if (kind == "click")
        orvtest::dragGesture (*hit, local, {});
    else
        orvtest::dragGesture (*hit, local, { local.translated (0.0f, kind == "up" ? -30.0f : 30.0f) });
}

TEST (OscPanels, AGestureMovesOnlyItsOwnLayersParameter)
{
    OscRig rig ("2");
    // Wide enough for all four panels at their rig bounds; the widest reaches 1135 + 454 = 1589.
    orvtest::HeadlessWindow window ({ 0, 0, 1614, 1004 });
    for (auto& panel : rig.panels())
        window.addAndMakeVisible (panel.component);
    window.open();

    struct Case
    {
        Point<int> at; // in layer panel coordinates
        const char* gesture;
        const char* id;
    };
    // Each point is a panel origin plus a local point inside the control. E.g. lforate2's local
    // (30, 180) lies in its fader bounds, x 5..55 and y 100..225.
    const Case cases[] = {
        { { 315 + 30, 50 + 180 }, "up", "lforate2" },
        { { 315 + 164, 50 + 205 }, "click", "lfotrigger2" },
        { { 539 + 127, 50 + 158 }, "click", "vcomodulatorvcodestination2" },
        { { 539 + 214, 50 + 150 }, "up", "vcomodulatorpwmamount2" },
        { { 873 + 113, 50 + 158 }, "up", "vco1range2" },
        { { 1135 + 70, 50 + 143 }, "click", "vco2lowfreq2" },
        { { 1135 + 411, 50 + 158 }, "down", "vcomix2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto before = rig.parameterValues();
        gestureAt (window, c.at, c.gesture);
        orvtest::pumpMessages (30); // a switch steps with an asynchronous notification
        const auto after = rig.parameterValues();

        std::vector<juce::String> changed;
        // Every parameter is compared, so a gesture that also moved another parameter, of either
        // layer, fails here.
        for (const auto& [id, value] : after)
            if (value != before.at (id))
                changed.push_back (id);
        // ASSERT stops the case before changed.front() below could read an empty vector.
        ASSERT_EQ (changed.size(), 1u) << (changed.empty() ? juce::String ("none") : changed.front());
        EXPECT_EQ (changed.front(), c.id);
        EXPECT_EQ (rig.controlFor (c.id), window.getComponentAt (c.at)) << "the hit control is the one bound";
    }
    // The panels belong to the rig, so they are detached and the window holds no pointers to them
    // when the test ends.
    for (auto& panel : rig.panels())
        window.removeChildComponent (panel.component);
}

// The points of a path, sub-path starts included, in order.
std::vector<Point<float>> pathPoints (const juce::Path& path)
{
    std::vector<Point<float>> points;
    // Only start and line elements are collected, so a curve in a path would add no point and fail
    // the comparison.
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath
            || it.elementType == juce::Path::Iterator::lineTo)
            points.push_back ({ it.x1, it.y1 });
    return points;
}

TEST (OscPanels, ConnectorsAndMarksSitWhereTheLayoutPutsThem)
{
    namespace geo = OscPanelGeometry;
    // The same bounds as the kind-and-place table, handed straight to the geometry functions.
    const Rectangle<int> lfoAmount { 5, 100, 50, 125 }, envAmount { 57, 100, 50, 125 };
    const Rectangle<int> destination { 111, 128, 32, 60 }, pwmAmount { 189, 100, 50, 125 };
    const Rectangle<int> pwmSource { 251, 128, 32, 60 };
    const Rectangle<int> syncSwitch { 10, 128, 32, 45 }, lowFreq { 54, 128, 32, 30 };
    const Rectangle<int> lfoWave { 134, 128, 60, 60 }, vco1Range { 83, 128, 60, 60 };
    const Rectangle<int> vco1Wave { 176, 128, 60, 60 }, vco2Range { 111, 128, 60, 60 };
    const Rectangle<int> vco2Wave { 287, 128, 60, 60 };

    struct PathCase
    {
        const char* name;
        juce::Path path;
        std::vector<Point<float>> points;
    };
    // Points fall on control centres. In the freq mod bracket, 30 = 5 + 50 / 2 (LFO amount), 82 =
    // 57 + 25 (env amount) and 127 = 111 + 32 / 2 (destination). The sync fork's stem 26 = 10 + 16
    // splits to 26 ± 20.
    const PathCase paths[] = {
        { "freq mod bracket", geo::freqModBracket (lfoAmount, envAmount, destination),
          { { 30, 73 }, { 30, 62 }, { 127, 62 }, { 82, 62 }, { 82, 74 } } },
        { "pwm connector", geo::pwmConnector (pwmAmount, pwmSource),
          { { 214, 231 }, { 245, 231 }, { 245, 162 }, { 267, 162 } } },
        { "vco-2 range bracket", geo::vco2RangeBracket (lowFreq, vco2Range),
          { { 70, 108 }, { 70, 98 }, { 141, 98 }, { 141, 116 } } },
        { "sync fork", geo::syncFork (syncSwitch).path, { { 26, 70 }, { 26, 64 }, { 6, 64 }, { 46, 64 } } },
        { "triangle", geo::triangleIconPath (164, 133),
          { { 164, 136.5f }, { 169.25f, 133 }, { 174.5f, 140 }, { 179.75f, 136.5f } } },
    };
    for (const auto& c : paths)
        EXPECT_EQ (pathPoints (c.path), c.points) << c.name;

    const auto freqArrow = geo::freqModArrow (lfoAmount, destination);
    // The arrow starts on the bracket's line at y 62, at the destination's centre x.
    EXPECT_EQ (Point<float> (freqArrow.x, freqArrow.startY), Point<float> (127, 62));
    EXPECT_EQ (freqArrow.endY, 116.0f);
    // The caption centres between the LFO amount's 30 and the destination's 127: (30 + 127) / 2 =
    // 78.5.
    EXPECT_EQ (geo::freqModCaptionCentreTop (lfoAmount, destination), Point<float> (78.5f, 44));
    const auto intoPwm = geo::pwmArrow (pwmAmount);
    // The arrow rises from 231, the connector's bottom run, at the PWM amount's centre 189 + 25 =
    // 214.
    EXPECT_EQ (juce::Line<float> (intoPwm.x, intoPwm.startY, intoPwm.x, intoPwm.endY),
               juce::Line<float> (214, 231, 214, 215));
    // Midway between the low-frequency switch centre 70 and the range knob centre 141: (70 + 141)
    // / 2 = 105.5.
    EXPECT_EQ (geo::vco2RangeArrowX (lowFreq, vco2Range), 105.5f);

    // waveform symbols and words, left to right around the knobs
    const auto lfoMarks = geo::waveMarkCorners (lfoWave);
    // For the LFO knob at x 134, top 128: the left mark sits at 134 - 12, and the upper corners at
    // 134 + 8 and 134 + 40, both at 128 - 12.
    EXPECT_EQ (lfoMarks.left, Point<float> (122, 133));
    EXPECT_EQ (lfoMarks.upperLeft, Point<float> (142, 116));
    EXPECT_EQ (lfoMarks.upperRight, Point<float> (174, 116));
    EXPECT_EQ (geo::waveMarkCorners (vco1Wave).right, Point<float> (236, 133));
    // The word box starts 2 units inside the knob's right edge: 134 + 60 - 2 = 192 and 287 + 60 -
    // 2 = 345, with the given width and height 10.
    EXPECT_EQ (geo::waveWordBox (lfoWave, 20), Rectangle<int> (192, 131, 20, 10));
    EXPECT_EQ (geo::waveWordBox (vco2Wave, 30), Rectangle<int> (345, 131, 30, 10));

    // footage marks: those on the knob's left are right-justified towards it, the others left-justified
    constexpr auto toRight = juce::Justification::topRight, toLeft = juce::Justification::topLeft;
    struct MarkCase
    {
        std::array<geo::TextMark, 4> marks;
        std::array<const char*, 4> texts;
        std::array<Point<int>, 4> corners;
        std::array<juce::Justification, 4> justifications;
    };
    // Texts in box order: left, upper left, upper right, right; every box is 12 by 10 at the
    // corner listed.
    const MarkCase markCases[] = {
        { geo::vco1RangeMarks (vco1Range), { "16'", "8'", "4'", "2'" },
          { { { 69, 133 }, { 91, 115 }, { 123, 115 }, { 145, 133 } } },
          { toRight, toRight, toLeft, toLeft } },
        { geo::vco2RangeMarks (vco2Range), { "8'", "16'", "2'", "4'" },
          { { { 104, 133 }, { 110, 177 }, { 160, 177 }, { 166, 133 } } },
          { toRight, toRight, toLeft, toLeft } },
    };
    for (const auto& c : markCases)
        for (size_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE (c.texts[i]);
            EXPECT_EQ (juce::String (c.marks[i].text), c.texts[i]);
            EXPECT_EQ (c.marks[i].box, Rectangle<int> (c.corners[i].x, c.corners[i].y, 12, 10));
            EXPECT_EQ (c.marks[i].justification, c.justifications[i]);
        }

    // For a 454-wide panel the mix bar takes the last 454 - 373 = 81 units, and the title ends at
    // 34 + 335 = 369, 4 units before it.
    const auto headers = geo::vco2Headers (454);
    EXPECT_EQ (headers.titleX, 34.0f);
    EXPECT_EQ (headers.titleWidth, 335.0f);
    EXPECT_EQ (headers.mixBar, Rectangle<float> (373, 0, 81, 40));
    EXPECT_EQ (headers.mixRule, Rectangle<float> (373, 19, 81, 2));
    // Both plates are centred in the bar, 373 + (81 - 64) / 2 = 381.5, one above and one below the
    // rule at y 19..21.
    EXPECT_EQ (headers.upperPlate, Rectangle<float> (381.5f, 2, 64, 16));
    EXPECT_EQ (headers.lowerPlate, Rectangle<float> (381.5f, 22, 64, 16));

    // the arc round the range knob: radius 32 about (141, 158), open at the bottom
    const auto arc = geo::rangeArc (vco2Range).getBounds();
    // The knob's centre is (111 + 30, 128 + 30) = (141, 158), so the top is 158 - 32 = 126 and the
    // sides are 141 ∓ 32.
    EXPECT_NEAR (arc.getY(), 126.0f, 0.01f);
    EXPECT_NEAR (arc.getX(), 109.0f, 0.01f);
    EXPECT_NEAR (arc.getRight(), 173.0f, 0.01f);
    EXPECT_NEAR (arc.getBottom(), 158.0f - 32.0f * std::cos (2.1166668f), 0.01f);
    // Where the arc is cut away: the knob's full width at y 135..145.
    EXPECT_EQ (geo::rangeArcGapBand (vco2Range), Rectangle<float> (111, 135, 60, 10));
}

// The four panels side by side as the layer panel places them, on the panel background.
struct OscGallery : juce::Component
{
    // The snapshot crops the layer panel from x 300, y 45, so the LFO panel at (315, 50) appears
    // at (15, 5).
    static constexpr int left = 300, top = 45;
    OscRig rig { "1" };

    OscGallery()
    {
        // 1304 by 275: the crop extends to 1604 by 320 in layer panel coordinates.
        setSize (1604 - left, 320 - top);
        for (auto& panel : rig.panels())
        {
            addAndMakeVisible (panel.component);
            // Every panel shifts by the crop origin, so their relative layout is kept.
            panel.component->setTopLeftPosition (panel.component->getPosition().translated (-left, -top));
        }
    }
    // The panels are members of rig, which is destroyed before the juce::Component base. Removing
    // them first keeps the base destructor from reaching destroyed children.
    ~OscGallery() override { removeAllChildren(); }

    // Background c0 is the colour the pixel checks expect wherever nothing else is drawn.
    void paint (juce::Graphics& g) override { g.fillAll (PanelPalette().c0); }
};

// Compares red, green and blue, each within tolerance; alpha is not compared.
bool closeColour (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance
           && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

TEST (OscPanels, GalleryShowsTheFourPanelsOfTheLowerLayer)
{
    // Declared first, so it outlives the gallery painted with it.
    OrvSharedLookAndFeel lookAndFeel;
    OscGallery gallery;
    const auto image = gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 1.0f);
    const PanelPalette palette;

    // Reads the 1x snapshot at a point given in a panel's own coordinates.
    auto at = [&] (juce::Component& panel, int x, int y) {
        const auto p = panel.getPosition() + Point<int> (x, y);
        return image.getPixelAt (p.x, p.y);
    };
    auto& rig = gallery.rig;
    EXPECT_TRUE (closeColour (at (rig.lfo, 5, 3), palette.c5)) << "LFO header bar";
    // VCO-2's header starts at x 34, matching vco2Headers' titleX, so x 20 shows background.
    EXPECT_TRUE (closeColour (at (rig.vco2, 34 + 5, 3), palette.c5)) << "VCO-2 header bar starts at 34";
    EXPECT_TRUE (closeColour (at (rig.vco2, 20, 3), palette.c0)) << "no header left of it";
    // x 450 lies in the mix bar spanning 373..454.
    EXPECT_TRUE (closeColour (at (rig.vco2, 454 - 4, 10), palette.c5)) << "the mix header";
    EXPECT_TRUE (orvtest::writeGalleryImage (image, "osc-panels.png"));

    // the range arc, looked at twice the size so that its 1.5-unit stroke covers whole pixels:
    // drawn beside the knob, cut away inside the gap band
    const auto large = gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 2.0f);
    EXPECT_TRUE (orvtest::writeGalleryImage (large, "osc-panels@2x.png"));
    auto atLarge = [&] (juce::Component& panel, float x, float y) {
        const auto p = (panel.getPosition().toFloat() + Point<float> (x, y)) * 2.0f;
        return large.getPixelAt ((int) p.x, (int) p.y);
    };
    // The expected arc colour: c1 at alpha 0x99 blended over the c0 background.
    const auto arcColour = palette.c0.overlaidWith (palette.c1.withAlpha ((juce::uint8) 0x99));
    // At the centre height 158, x 108.75 lies on the arc's left side, about 32 from the centre x
    // 141.
    EXPECT_TRUE (closeColour (atLarge (rig.vco2, 108.75f, 158.0f), arcColour)) << "arc at the knob's left";
    // (114.5, 140) lies inside the gap band, x 111..171 and y 135..145, so only background shows.
    EXPECT_TRUE (closeColour (atLarge (rig.vco2, 114.5f, 140.0f), palette.c0)) << "gap in the arc";
}
} // namespace
