/*
 * Builds the lower layer's filter sections (high-pass, VCF, VCA and both envelopes) over a real
 * OrvCore and its OrvDisplay and checks them against their layouts. Each section turns its
 * layout's controls into bindings, each pairing a child control with a parameter id that ends in
 * the layer's digit. The tests then check the ids, bounds and switch orientation of those
 * bindings, the scale settings the layout functions return, and the connector geometry. A last
 * test composes all five sections into one snapshot written out as a gallery image.
 */
#include <gtest/gtest.h>

#include "GalleryOutput.h"
#include "TestHome.h"
#include "processor/OrvCore.h"
#include "ui/controls/OrvDisplay.h"
#include "ui/controls/OrvLookAndFeel.h"
#include "ui/controls/OrvSwitches.h"
#include "ui/editor/OrvFilterPanels.h"
#include <functional>

namespace
{
// A processor and its display, as the layer panel passes them to its sections.
struct SectionRig
{
    // Members initialise in declaration order, so the fresh home is in place before core is built,
    // and display is built after the core it refers to.
    SectionRig() : home (orvtest::useFreshHome()) {}

    juce::File home;
    OrvCore core;
    OrvDisplay display { core };
};

using SectionFactory =
    std::function<std::unique_ptr<FilterSectionComponent> (OrvDisplay&, const juce::String&)>;

struct SectionCase
{
    const char* name;
    SectionFactory make;
    // The section's own bounds: used for the containment check and laid side by side in the
    // gallery.
    juce::Rectangle<int> size;
};

// Built once on first use. The order is significant, because other tests index panels by position:
// 0 HPF, 1 VCF, 2 VCA, 3 ENV-1, 4 ENV-2.
const std::vector<SectionCase>& sections()
{
    static const std::vector<SectionCase> all {
        { "HPF", [] (OrvDisplay& d, const juce::String& s) { return std::make_unique<OrvHpComponent> (d, s); },
          { 0, 0, 60, 260 } },
        { "VCF", [] (OrvDisplay& d, const juce::String& s) { return std::make_unique<OrvVcfComponent> (d, s); },
          { 0, 0, 448, 260 } },
        { "VCA", [] (OrvDisplay& d, const juce::String& s) { return std::make_unique<OrvVcaComponent> (d, s); },
          { 0, 0, 160, 260 } },
        { "ENV-1",
          [] (OrvDisplay& d, const juce::String& s) { return std::make_unique<OrvEnvComponent> (d, s, "1"); },
          { 0, 0, 275, 260 } },
        { "ENV-2",
          [] (OrvDisplay& d, const juce::String& s) { return std::make_unique<OrvEnvComponent> (d, s, "2"); },
          { 0, 0, 275, 260 } },
    };
    return all;
}

// Returns the parameter ids in binding order, so comparisons also check the order of the controls.
juce::StringArray boundIds (const FilterSectionComponent& section)
{
    juce::StringArray ids;
    for (const auto& b : section.getBindings())
        ids.add (b.parameterId);
    return ids;
}

TEST (FilterPanels, EnvelopesBindEnvelopeDigitThenLayerDigit)
{
    SectionRig rig;
    struct Case
    {
        const char* layer;
        const char* envelope;
        const char* digits;
    };
    // The digits are the envelope's and then the layer's: layer 2's first envelope gives "12".
    const Case cases[] = { { "1", "1", "11" }, { "1", "2", "21" }, { "2", "1", "12" }, { "2", "2", "22" } };
    for (const auto& c : cases)
    {
        OrvEnvComponent env (rig.display, c.layer, c.envelope);
        juce::StringArray expected;
        for (auto* base : { "paramattackenv", "paramdecayenv", "paramsustainenv", "paramreleaseenv",
                            "paramkeyfollowenv" })
            expected.add (base + juce::String (c.digits));
        EXPECT_EQ (boundIds (env), expected) << "layer " << c.layer << " envelope " << c.envelope;
    }
}

// For both layers, each section must have one binding per layout control and exactly one child per
// binding. Each binding must name a parameter the core really has, end in the layer digit and be a
// visible child of the panel.
TEST (FilterPanels, EveryControlIsAChildBoundToAnExistingParameterOfItsLayer)
{
    SectionRig rig;
    for (const auto& section : sections())
        for (auto* suffix : { "1", "2" })
        {
            auto panel = section.make (rig.display, suffix);
            const auto& bindings = panel->getBindings();
            EXPECT_EQ (bindings.size(), panel->getLayout().controls.size()) << section.name;
            EXPECT_EQ ((size_t) panel->getNumChildComponents(), bindings.size()) << section.name;
            for (const auto& b : bindings)
            {
                EXPECT_NE (rig.core.params->getParameter (b.parameterId), nullptr) << b.parameterId;
                EXPECT_TRUE (b.parameterId.endsWith (suffix)) << b.parameterId;
                EXPECT_EQ (b.control->getParentComponent(), panel.get()) << b.parameterId;
                EXPECT_TRUE (b.control->isVisible()) << b.parameterId;
            }
        }
}

TEST (FilterPanels, ControlsSitWhereTheLayoutPutsThem)
{
    SectionRig rig;
    struct Case
    {
        size_t section;
        const char* id;
        juce::Rectangle<int> bounds;
    };
    // Faders are 50×125 at y 100 and switches 32×30 at y 128. Neighbouring faders sit 52 px apart,
    // as in 5, 57, 109 and 161.
    const Case cases[] = {
        { 0, "paramhpcutoff1", { 5, 100, 50, 125 } },
        { 1, "paramfiltercutoff1", { 5, 100, 50, 125 } },
        { 1, "paramfilterresonance1", { 57, 100, 50, 125 } },
        { 1, "paramfilterslope1", { 123, 128, 32, 30 } },
        { 1, "paramfilterenvelope1", { 171, 100, 50, 125 } },
        { 1, "paramfilterenvelopesource1", { 237, 128, 32, 30 } },
        { 1, "paramfilterlfo1", { 285, 100, 50, 125 } },
        { 1, "paramfilterkeyfollow1", { 337, 100, 50, 125 } },
        { 1, "paramfiltervelocity1", { 389, 100, 50, 125 } },
        { 2, "paramvcaamount1", { 5, 100, 50, 125 } },
        { 2, "paramvcavelocityamount1", { 57, 100, 50, 125 } },
        { 2, "paramvcalfoamount1", { 109, 100, 50, 125 } },
        { 3, "paramattackenv11", { 5, 100, 50, 125 } },
        { 3, "paramdecayenv11", { 57, 100, 50, 125 } },
        { 3, "paramsustainenv11", { 109, 100, 50, 125 } },
        { 3, "paramreleaseenv11", { 161, 100, 50, 125 } },
        { 3, "paramkeyfollowenv11", { 227, 128, 32, 30 } },
    };
    // The panels are built in sections() order, so a case's section index also selects its panel
    // and its size.
    std::vector<std::unique_ptr<FilterSectionComponent>> panels;
    for (const auto& section : sections())
        panels.push_back (section.make (rig.display, "1"));

    for (const auto& c : cases)
    {
        const auto& bindings = panels[c.section]->getBindings();
        auto it = std::find_if (bindings.begin(), bindings.end(),
                                [&] (auto& b) { return b.parameterId == c.id; });
        ASSERT_NE (it, bindings.end()) << c.id;
        EXPECT_EQ (it->control->getBounds(), c.bounds) << c.id;
        // every control lies inside its section
        EXPECT_TRUE (sections()[c.section].size.contains (it->control->getBounds())) << c.id;
    }
}

TEST (FilterPanels, SwitchCaptionsFollowTheValueOrderTopIsOne)
{
    SectionRig rig;
    OrvVcfComponent vcf (rig.display, "1");
    OrvEnvComponent env (rig.display, "1", "1");

    // Index 2 of the VCF layout is the slope switch.
    const auto& slope = vcf.getLayout().controls[2];
    EXPECT_STREQ (slope.switchTop, "12 dB");
    EXPECT_STREQ (slope.switchBottom, "24 dB");

    const auto& source = vcf.getLayout().controls[OrvVcfComponent::sourceSwitchIndex];
    ASSERT_EQ (source.tags.size(), 2u);
    for (const auto& tag : source.tags)
        EXPECT_EQ (juce::String (tag.text), tag.fromBelow ? "ENV-2" : "ENV-1") << "ENV-1 above, ENV-2 below";

    const auto& keyFollow = env.getLayout().controls[4];
    EXPECT_STREQ (keyFollow.switchTop, "ON");
    EXPECT_STREQ (keyFollow.switchBottom, "OFF");

    // The top position is the parameter's value 1: the bound switch goes to its maximum.
    struct Case
    {
        const juce::Component& control;
        const char* id;
    };
    const Case cases[] = { { vcf.getControl (2), "paramfilterslope1" },
                           { vcf.getControl (OrvVcfComponent::sourceSwitchIndex),
                             "paramfilterenvelopesource1" },
                           { env.getControl (4), "paramkeyfollowenv11" } };
    for (const auto& c : cases)
    {
        // A reference dynamic_cast throws std::bad_cast, failing the test if the control is not a
        // switch.
        auto& lever = dynamic_cast<const OrvSwitchSlider&> (c.control);
        EXPECT_EQ (lever.getNumPositions(), 2) << c.id;
        // Writing 1 to the parameter must move the bound lever to its maximum and writing 0 to its
        // minimum, so the top caption stands for value 1.
        rig.core.params->getParameter (c.id)->setValueNotifyingHost (1.0f);
        EXPECT_EQ (lever.getValue(), lever.getMaximum()) << c.id;
        rig.core.params->getParameter (c.id)->setValueNotifyingHost (0.0f);
        EXPECT_EQ (lever.getValue(), lever.getMinimum()) << c.id;
    }
}

TEST (FilterPanels, ScalesOfTheAmplifierAndEnvelope)
{
    // The VCA draws one unipolar scale over level and velocity (numbers on the outer sides) and a
    // bipolar one for its LFO fader; the envelope's decay and sustain scales carry ticks only.
    const auto vca = vcaSectionLayout();
    EXPECT_TRUE (vca.controls[0].scaleSpansNext);
    EXPECT_EQ (vca.controls[0].numbers, ScaleNumbers::both);
    EXPECT_EQ (vca.controls[1].scale, FaderScaleKind::none);
    EXPECT_EQ (vca.controls[2].scale, FaderScaleKind::bipolar);

    const auto env = envelopeSectionLayout ("2");
    EXPECT_EQ (env.title, "ENV-2");
    const ScaleNumbers expected[] = { ScaleNumbers::left, ScaleNumbers::none, ScaleNumbers::none,
                                      ScaleNumbers::right };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (env.controls[i].scale, FaderScaleKind::unipolar);
        EXPECT_EQ (env.controls[i].numbers, expected[i]) << i;
    }
}

TEST (FilterPanels, VcfSourceConnectorRunsUnderTheEnvelopeFaderToItsSwitch)
{
    // The input is the envelope fader and the source switch bounds from the VCF layout. The path
    // starts at the fader's centre x, 171 + 25 = 196, and ends at the switch's centre x, 237 + 16
    // = 253, which gives width 57. The arrow rises at x 196 from y 231 to 215.
    const auto c = SectionGeometry::vcfSourceConnector ({ 171, 100, 50, 125 }, { 237, 128, 32, 30 });
    EXPECT_EQ (c.path.getBounds(), juce::Rectangle<float> (196.0f, 205.0f, 57.0f, 26.0f));
    EXPECT_EQ (c.arrowX, 196.0f);
    EXPECT_EQ (c.arrowStartY, 231.0f);
    EXPECT_EQ (c.arrowEndY, 215.0f);
}

// Renders the five sections of the lower layer side by side, for looking at.
TEST (FilterPanels, GalleryOfTheLowerLayerSections)
{
    OrvSharedLookAndFeel lookAndFeel;
    SectionRig rig;
    juce::Component strip;
    // The five section widths plus four 14 px gaps.
    strip.setSize (60 + 448 + 160 + 275 + 275 + 4 * 14, 260);
    std::vector<std::unique_ptr<FilterSectionComponent>> panels;
    int x = 0;
    for (const auto& section : sections())
    {
        panels.push_back (section.make (rig.display, "1"));
        panels.back()->setBounds (section.size.withX (x));
        strip.addAndMakeVisible (*panels.back());
        x += section.size.getWidth() + 14;
    }
    // Fills the strip with the panel colour behind the sections. It is sent to the back so the
    // panels paint over it.
    struct Background : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (PanelPalette().c0); }
    } background;
    background.setBounds (strip.getLocalBounds());
    strip.addAndMakeVisible (background);
    background.toBack();

    // At scale 2 the image has twice the strip's pixels in each direction, so pixel (10, 10) is at
    // (5, 5) of the strip.
    const auto image = strip.createComponentSnapshot (strip.getLocalBounds(), true, 2.0f);
    // the title bar of the first section, left of its plate
    EXPECT_EQ (image.getPixelAt (10, 10), PanelPalette().c5);
    EXPECT_TRUE (orvtest::writeGalleryImage (image, "filter-sections.png"));
}
} // namespace
