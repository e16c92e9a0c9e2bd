/*
 * Tests the two layer panels, "1" for the lower layer and "2" for the upper, against a real
 * OrvCore. The checks cover which parameters each panel binds, compared with the list in
 * LayerBindingTable.h, and where its sections and controls sit in front-panel coordinates. Further
 * checks drive mouse gestures through a headless window's hit test and expect exactly one
 * parameter to change, expect empty spots to pass clicks to what lies beneath, and expect global
 * controls, but not layer ones, to stay in step across both panels. LayerRig owns the processor,
 * the display and both panels, and each panel's getBindings() list of parameter id and control is
 * how the tests find controls.
 */
#include <gtest/gtest.h>

#include "GalleryOutput.h"
#include "HeadlessWindow.h"
#include "LayerBindingTable.h"
#include "MouseGesture.h"
#include "TestHome.h"
#include "processor/OrvCore.h"
#include "ui/controls/OrvComboBox.h"
#include "ui/controls/OrvDisplay.h"
#include "ui/controls/OrvLookAndFeel.h"
#include "ui/controls/OrvSwitches.h"
#include "ui/editor/OrvLayerComponent.h"
#include <map>

namespace
{
const juce::Rectangle<int> frontPanel (0, 0, 1614, 1004);

// A processor, the front panel's display where the front panel puts it, and both layer panels.
struct LayerRig
{
    // `home` is declared before `core`, so the fresh home is in place before the processor is
    // built.
    explicit LayerRig (juce::Rectangle<int> displayBounds = { 20, 414, 254, 100 })
        : home (orvtest::useFreshHome())
    {
        // The display is placed before the panels are laid out, because their knob and LED rows
        // are positioned from its right edge.
        display.setBounds (displayBounds);
        for (auto* suffix : { "1", "2" })
        {
            layers.push_back (std::make_unique<OrvLayerComponent> (display, suffix));
            layers.back()->setBounds (frontPanel);
        }
    }

    // Any suffix other than "1" gives the upper panel.
    OrvLayerComponent& layer (const juce::String& suffix) { return *layers[suffix == "1" ? 0 : 1]; }

    // Every parameter's normalised value, by identifier.
    std::map<juce::String, float> parameterValues() const
    {
        std::map<juce::String, float> values;
        // Parameters without an identifier are skipped; the result is a before-and-after snapshot
        // for the gesture test.
        for (auto* p : core.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                values[withId->paramID] = withId->getValue();
        return values;
    }

    juce::File home;
    OrvCore core;
    OrvDisplay display { core };
    std::vector<std::unique_ptr<OrvLayerComponent>> layers;
};

// Returns the first control bound to `id`, or nullptr when none is.
juce::Component* controlBoundTo (const OrvLayerComponent& layer, const juce::String& id)
{
    for (const auto& b : layer.getBindings())
        if (b.parameterId == id)
            return b.control;
    return nullptr;
}

// Bounds in the layer panel's (the front panel's) coordinates.
juce::Rectangle<int> boundsInLayer (const OrvLayerComponent& layer, const juce::Component& control)
{
    // Controls may sit inside section components, so their bounds are converted from their parent
    // into the panel's coordinates; for example, lforate1 at (5, 100) in the LFO section becomes
    // (320, 150).
    return layer.getLocalArea (control.getParentComponent(), control.getBounds());
}

TEST (LayerPanel, BindsItsLayersParametersAndTheGlobalFxControlsEachOnce)
{
    LayerRig rig;
    juce::StringArray processorIds;
    for (auto* p : rig.core.getParameters())
        processorIds.add (dynamic_cast<juce::AudioProcessorParameterWithID&> (*p).paramID);

    for (auto* suffix : { "1", "2" })
    {
        auto& layer = rig.layer (suffix);
        juce::StringArray bound;
        for (const auto& b : layer.getBindings())
        {
            bound.add (b.parameterId);
            EXPECT_TRUE (processorIds.contains (b.parameterId)) << b.parameterId;
            ASSERT_NE (b.control, nullptr) << b.parameterId;
            EXPECT_TRUE (layer.isParentOf (b.control)) << b.parameterId;
            EXPECT_TRUE (b.control->isVisible()) << b.parameterId;
        }
        // The ids are sorted before comparing so that order does not matter, while a duplicate
        // binding still shows as an extra id in the joined string.
        bound.sort (false);
        EXPECT_EQ (bound.joinIntoString (" "), orvtest::expectedLayerPanelIds (suffix).joinIntoString (" "))
            << "layer " << suffix;
    }
}

TEST (LayerPanel, SectionsSitInTwoRowsEndingAt1589)
{
    LayerRig rig;
    struct Case
    {
        LayerSection section;
        juce::Rectangle<int> bounds;
    };
    // Top-row sections sit at y 50 and bottom-row sections at y 310, each 260 pixels high, with
    // 14-pixel gaps (315 + 210 = 525, then 539). Both rows end at 1589: 1135 + 454 and 1314 + 275.
    const Case cases[] = {
        { LayerSection::lfo, { 315, 50, 210, 260 } },   { LayerSection::vcoMod, { 539, 50, 320, 260 } },
        { LayerSection::vco1, { 873, 50, 282, 260 } },  { LayerSection::vco2, { 1135, 50, 454, 260 } },
        { LayerSection::hpf, { 315, 310, 60, 260 } },   { LayerSection::vcf, { 389, 310, 448, 260 } },
        { LayerSection::vca, { 851, 310, 160, 260 } },  { LayerSection::env1, { 1025, 310, 275, 260 } },
        { LayerSection::env2, { 1314, 310, 275, 260 } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (layerSectionBounds (c.section), c.bounds) << (int) c.section;
        for (auto* suffix : { "1", "2" })
        {
            auto& section = rig.layer (suffix).getSection (c.section);
            EXPECT_EQ (section.getBounds(), c.bounds) << (int) c.section;
            EXPECT_EQ (section.getParentComponent(), &rig.layer (suffix));
            EXPECT_TRUE (section.isVisible());
        }
    }
}

TEST (LayerPanel, ControlsSitWhereTheLayoutPutsThem)
{
    LayerRig rig;
    struct Case
    {
        const char* id; // lower layer
        juce::Rectangle<int> bounds;
    };
    // The knob row steps by 60 from 314, and envelope ids are base + envelope digit + layer digit,
    // so paramdecayenv11 is envelope 1 of layer 1.
    const Case cases[] = {
        // the layer panel's own controls
        { "arprate1", { 192, 174, 50, 125 } },     { "arpsync1", { 258, 202, 32, 30 } },
        { "arpsyncmode", { 192, 324, 80, 24 } },   { "finetune1", { 314, 610, 40, 40 } },
        { "pan1", { 374, 610, 40, 40 } },          { "mpeCutoff1", { 434, 610, 40, 40 } },
        { "mpeVolume1", { 494, 610, 40, 40 } },    { "unisonoVoices1", { 554, 610, 40, 40 } },
        { "unisonoDetune1", { 614, 610, 40, 40 } }, { "unisonoSpread1", { 674, 610, 40, 40 } },
        { "vcotone1", { 734, 610, 40, 40 } },      { "drivetone1", { 794, 610, 40, 40 } },
        { "resonancetone1", { 854, 610, 40, 40 } }, { "envtone1", { 914, 610, 40, 40 } },
        { "paramfxlock", { 984, 610, 60, 40 } },   { "delayDryWet", { 1058, 610, 40, 40 } },
        { "delayTime", { 1118, 610, 40, 40 } },    { "delaySync", { 1168, 610, 60, 40 } },
        { "delaySpread", { 1238, 610, 40, 40 } },  { "delayHighCut", { 1298, 610, 40, 40 } },
        { "delayLowCut", { 1358, 610, 40, 40 } },  { "delayFeedback", { 1418, 610, 40, 40 } },
        { "chorusOne", { 1482, 610, 40, 40 } },    { "chorusTwo", { 1542, 610, 40, 40 } },
        { "assignmode1", { 824, 723, 192, 70 } },  { "arpmode1", { 1036, 723, 240, 70 } },
        { "arprange1", { 1276, 723, 192, 70 } },   { "arpextramode1", { 1473, 733, 120, 24 } },
        // a sample of each section's controls (section origin + position in the section)
        { "lforate1", { 315 + 5, 50 + 100, 50, 125 } },
        { "lfotrigger1", { 315 + 134, 50 + 193, 60, 24 } },
        { "vcomodulatorpwmsource1", { 539 + 251, 50 + 128, 32, 60 } },
        { "vco1range1", { 873 + 83, 50 + 128, 60, 60 } },
        { "vcomix1", { 1135 + 381, 50 + 128, 60, 60 } },
        { "paramhpcutoff1", { 315 + 5, 310 + 100, 50, 125 } },
        { "paramfilterenvelopesource1", { 389 + 237, 310 + 128, 32, 30 } },
        { "paramfiltervelocity1", { 389 + 389, 310 + 100, 50, 125 } },
        { "paramvcalfoamount1", { 851 + 109, 310 + 100, 50, 125 } },
        { "paramdecayenv11", { 1025 + 57, 310 + 100, 50, 125 } },
        { "paramkeyfollowenv21", { 1314 + 227, 310 + 128, 32, 30 } },
    };
    auto& layer = rig.layer ("1");
    for (const auto& c : cases)
    {
        auto* control = controlBoundTo (layer, c.id);
        ASSERT_NE (control, nullptr) << c.id;
        EXPECT_EQ (boundsInLayer (layer, *control), c.bounds) << c.id;
    }
    EXPECT_EQ (&layer.getPanKnob(), controlBoundTo (layer, "pan1"));

    // the mode and range rows touch; all rows keep their own height of 70
    EXPECT_EQ (controlBoundTo (layer, "arpmode1")->getRight(), controlBoundTo (layer, "arprange1")->getX());
}

TEST (LayerPanel, KnobRowAndLedRowsFollowTheDisplaysRightEdge)
{
    // Moving the display 20 pixels right moves the knob row and the LED row by 20: 314 becomes
    // 334, 1542 becomes 1562, 824 becomes 844 and 1473 becomes 1493.
    LayerRig rig ({ 40, 414, 254, 100 }); // right edge 294 instead of 274
    auto& layer = rig.layer ("2");
    EXPECT_EQ (controlBoundTo (layer, "finetune2")->getX(), 334);
    EXPECT_EQ (controlBoundTo (layer, "chorusTwo")->getX(), 1562);
    EXPECT_EQ (controlBoundTo (layer, "assignmode2")->getX(), 844);
    EXPECT_EQ (controlBoundTo (layer, "arpextramode2")->getX(), 1493);
    EXPECT_EQ (controlBoundTo (layer, "arprate2")->getX(), 192) << "the arpeggiator section is fixed";
}

TEST (LayerPanel, SyncModeIsOneGlobalChoiceReadEXT15OnLowerAndEXT16OnUpper)
{
    LayerRig rig;
    auto& lower = dynamic_cast<OrvComboBox&> (*controlBoundTo (rig.layer ("1"), "arpsyncmode"));
    auto& upper = dynamic_cast<OrvComboBox&> (*controlBoundTo (rig.layer ("2"), "arpsyncmode"));
    EXPECT_EQ (lower.getShownText(), "HOST") << "default 1";
    EXPECT_EQ (upper.getNumItems(), 4);
    EXPECT_FALSE (lower.getWantsKeyboardFocus());

    // The choice is made on the lower panel only, yet both panels show it, because there is one
    // global parameter.
    lower.setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ (rig.core.params->getParameter ("arpsyncmode")->convertFrom0to1 (
                   rig.core.params->getParameterValue ("arpsyncmode")),
               3.0f);
    // The same choice, index 3, reads as EXT 15 on the lower panel and EXT 16 on the upper.
    EXPECT_EQ (lower.getShownText(), "EXT 15");
    EXPECT_EQ (upper.getShownText(), "EXT 16");

    auto& extra = dynamic_cast<OrvComboBox&> (*controlBoundTo (rig.layer ("2"), "arpextramode2"));
    juce::StringArray items;
    for (int i = 0; i < extra.getNumItems(); ++i)
        items.add (extra.getItemText (i));
    EXPECT_EQ (items, juce::StringArray ({ "ARP Q7", "ARP Q7 MOD", "ARP MOD" }));
    extra.setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_EQ (rig.core.params->getParameter ("arpextramode2")->convertFrom0to1 (
                   rig.core.params->getParameterValue ("arpextramode2")),
               2.0f);
    // Choosing on the upper panel's extra mode leaves the lower layer's parameter at 0.
    EXPECT_EQ (rig.core.params->getParameterValue ("arpextramode1"), 0.0f);
}

// What a user does to a control of each kind, at its centre, through the window's hit test.
enum class Gesture
{
    drag,
    click
};

juce::Point<float> centreOf (const juce::Component& c)
{
    return c.getLocalBounds().getCentre().toFloat();
}

// A click is a press and release with no moves. A drag moves 5 and then 30 pixels, downward when
// the value is above half, so it heads away from the nearer end and cannot stop against a limit
// without changing the value.
void perform (juce::Component& control, Gesture gesture, bool dragDown)
{
    const auto at = centreOf (control);
    if (gesture == Gesture::click)
        orvtest::dragGesture (control, at, {});
    else
        orvtest::dragGesture (control, at, { at.translated (0.0f, dragDown ? 5.0f : -5.0f),
                                             at.translated (0.0f, dragDown ? 30.0f : -30.0f) });
}

TEST (LayerPanel, AGestureOnAControlMovesExactlyItsParameterOfItsLayer)
{
    OrvSharedLookAndFeel lookAndFeel;
    LayerRig rig;
    struct Case
    {
        const char* base;
        BindingScope scope;
        Gesture gesture;
    };
    const Case cases[] = {
        { "arprate", BindingScope::layer, Gesture::drag },        // fader, left column
        { "arpsync", BindingScope::layer, Gesture::click },       // lever switch
        { "finetune", BindingScope::layer, Gesture::drag },       // knob row
        { "envtone", BindingScope::layer, Gesture::drag },
        { "delayTime", BindingScope::global, Gesture::drag },
        { "chorusTwo", BindingScope::global, Gesture::click },    // text button
        { "paramfxlock", BindingScope::global, Gesture::click },
        { "arprange", BindingScope::layer, Gesture::click },      // LED row
        { "lfotrigger", BindingScope::layer, Gesture::click },    // LFO
        { "vcomodulatorpwmamount", BindingScope::layer, Gesture::drag }, // VCO MOD
        { "vco1wave", BindingScope::layer, Gesture::drag },       // VCO-1
        { "vco2finetune", BindingScope::layer, Gesture::drag },   // VCO-2
        { "paramhpcutoff", BindingScope::layer, Gesture::drag },  // HPF
        { "paramfilterslope", BindingScope::layer, Gesture::click }, // VCF
        { "paramfiltercutoff", BindingScope::layer, Gesture::drag },
        { "paramvcavelocityamount", BindingScope::layer, Gesture::drag }, // VCA
        { "paramsustainenv", BindingScope::envelope, Gesture::drag },     // ENV-2
        { "paramkeyfollowenv", BindingScope::envelope, Gesture::click },  // ENV-2
    };
    for (auto* suffix : { "1", "2" })
    {
        // Each layer gets its own window and is removed again before the window goes out of scope.
        orvtest::HeadlessWindow window (frontPanel);
        auto& layer = rig.layer (suffix);
        window.addAndMakeVisible (layer);
        window.open();
        for (const auto& c : cases)
        {
            // Envelope-scoped ids take envelope 2 here, matching the ENV-2 cases.
            const auto id = boundParameterId (c.base, c.scope, suffix, 2);
            auto* control = controlBoundTo (layer, id);
            ASSERT_NE (control, nullptr) << id;
            const auto centre = window.getLocalPoint (control, centreOf (*control).toInt());
            // The gesture must land on the control itself, not on a section or panel covering it.
            ASSERT_EQ (window.getComponentAt (centre), control) << id << " is not the control at its centre";

            const auto before = rig.parameterValues();
            perform (*control, c.gesture, before.at (id) > 0.5f);
            const auto after = rig.parameterValues();
            juce::StringArray changed;
            // Every parameter's value is compared, so a gesture that also moves a parameter of the
            // other layer or a global one fails.
            for (const auto& [name, value] : after)
                if (value != before.at (name))
                    changed.add (name);
            EXPECT_EQ (changed, juce::StringArray (id)) << "layer " << suffix;
        }
        window.removeChildComponent (&layer);
    }
}

TEST (LayerPanel, AClickOnAnEmptySpotReachesWhatLiesBeneath)
{
    LayerRig rig;
    orvtest::HeadlessWindow window (frontPanel);
    juce::Component frontPanelControl; // stand-in for a front-panel control in the left column
    // The layer panel is added after this component, so it lies on top and can only let the click
    // through where it has no control.
    frontPanelControl.setBounds (20, 120, 100, 200);
    window.addAndMakeVisible (frontPanelControl);
    window.addAndMakeVisible (rig.layer ("1"));
    window.open();

    // (60, 200) is in the left column, where the layer has no control.
    EXPECT_EQ (window.getComponentAt (60, 200), &frontPanelControl);
    // At y 30, above both rows of sections, the click reaches the window itself.
    EXPECT_EQ (window.getComponentAt (1000, 30), &window) << "above the sections";
    // a control of the layer at its own spot still takes the click
    EXPECT_EQ (window.getComponentAt (217, 200), controlBoundTo (rig.layer ("1"), "arprate1"));
    window.removeChildComponent (&rig.layer ("1"));
}

TEST (LayerPanel, AChangeOnOnePanelShowsOnTheOtherForGlobalsOnly)
{
    LayerRig rig;
    auto& lowerDelay = dynamic_cast<juce::Slider&> (*controlBoundTo (rig.layer ("1"), "delayFeedback"));
    auto& upperDelay = dynamic_cast<juce::Slider&> (*controlBoundTo (rig.layer ("2"), "delayFeedback"));
    // delayFeedback is one global parameter bound on both panels, so the upper slider follows.
    lowerDelay.setValue (0.75, juce::sendNotificationSync);
    EXPECT_NEAR (upperDelay.getValue(), 0.75, 1e-6);

    auto& lowerPan = dynamic_cast<juce::Slider&> (*controlBoundTo (rig.layer ("1"), "pan1"));
    auto& upperPan = dynamic_cast<juce::Slider&> (*controlBoundTo (rig.layer ("2"), "pan2"));
    // Pan is per layer, so the upper layer's pan stays at its default of 0.5.
    lowerPan.setValue (0.9, juce::sendNotificationSync);
    EXPECT_NEAR (upperPan.getValue(), 0.5, 1e-6);
}

// Renders both layer panels over the front panel's background, to be looked at.
TEST (LayerPanel, GalleryOfBothLayers)
{
    OrvSharedLookAndFeel lookAndFeel;
    LayerRig rig;
    struct Background : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (PanelPalette().c0); }
    };
    for (auto* suffix : { "1", "2" })
    {
        Background background;
        background.setBounds (frontPanel);
        auto& layer = rig.layer (suffix);
        background.addAndMakeVisible (layer);
        // The layer is painted over a background that fills with the panel colour, the way it
        // would sit on the front panel.
        const auto image = background.createComponentSnapshot (frontPanel, true, 1.0f);
        background.removeChildComponent (&layer);

        // (330, 313) is 3 pixels into the HPF section, whose bounds start at (315, 310).
        EXPECT_EQ (image.getPixelAt (330, 313), PanelPalette().c5) << "HPF title bar";
        // (5, 5) lies outside every section, so the background must show through there.
        EXPECT_EQ (image.getPixelAt (5, 5), PanelPalette().c0) << "no background of its own";
        const auto name = "layer-" + juce::String (suffix) + ".png";
        EXPECT_TRUE (orvtest::writeGalleryImage (image, name));
    }
}
} // namespace
