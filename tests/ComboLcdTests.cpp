/*
 * Checks the panel combo box and the LCD info label in three ways: the static geometry helpers at
 * fixed sizes, the text and colours a box reports after items, headings and selections, and pixels
 * rendered through orvtest::render under a shared look and feel. One test binds a box to a
 * parameter from orvtest::ControlParams and drives the value both ways. Pixel checks count pixels
 * that match a predicate in chosen areas, so they test where ink falls, not its exact shape.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "ui/controls/ParameterBinding.h"
#include "ui/controls/OrvComboBox.h"
#include "ui/controls/OrvLookAndFeel.h"

namespace
{
// Pixels in the area for which the predicate holds.
template <typename Predicate>
int countPixels (const juce::Image& image, juce::Rectangle<int> area, Predicate predicate)
{
    // Counts over the half-open area: rows getY to getBottom − 1 and columns getX to getRight − 1.
    // An empty area gives 0.
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += predicate (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

// A number-of-voices box as the front panel sets it up.
struct VoicesBox : OrvComboBox
{
    // Item ids 1 to 12 equal the numbers shown, so setSelectedId (12) shows "12". The 80 by 24
    // size is the first geometry case below, whose text area and triangle the pixel test probes.
    VoicesBox()
    {
        applyPanelLook();
        for (int i = 1; i <= 12; ++i)
            addItem (juce::String (i), i);
        setSize (80, 24);
    }
};

// The cases fit a text area of (4, 0, w − 2h/3, h) with its width floored at 0. They also fit a
// downward triangle h/6 either side of x = w − h/3, from y = h/3 down to a tip at 2h/3. At 80 by
// 24 that gives width 80 − 16 = 64 and corners at x 68 and 76 at y 8, with the tip at (72, 16). At
// 10 by 30 the text width floors at 0, while the triangle is not clamped and reaches x = −5.
TEST (ComboBox, GeometryOfTextAndTriangle)
{
    struct Case
    {
        float w, h;
        juce::Rectangle<int> text;
        std::array<juce::Point<float>, 3> corners;
    };
    const Case cases[] = {
        { 80, 24, { 4, 0, 64, 24 }, { { { 68, 8 }, { 76, 8 }, { 72, 16 } } } },
        { 100, 30, { 4, 0, 80, 30 }, { { { 85, 10 }, { 95, 10 }, { 90, 20 } } } },
        { 10, 30, { 4, 0, 0, 30 }, { { { -5, 10 }, { 5, 10 }, { 0, 20 } } } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (OrvComboBox::textArea ((int) c.w, (int) c.h), c.text) << c.w << "x" << c.h;
        const auto corners = OrvComboBox::triangleCorners (c.w, c.h);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ (corners[i].x, c.corners[i].x) << c.w << "x" << c.h << " corner " << i;
            EXPECT_FLOAT_EQ (corners[i].y, c.corners[i].y) << c.w << "x" << c.h << " corner " << i;
        }
    }
}

TEST (ComboBox, ShownTextCountsOnlyItemsWithIds)
{
    OrvComboBox box;
    // A box that has not had applyPanelLook has transparent text and background colours. VoicesBox
    // below shows the palette colours after it.
    EXPECT_EQ (box.getTextColour(), juce::Colour (0x00000000));
    EXPECT_EQ (box.getBackgroundColour(), juce::Colour (0x00000000));
    // Headings and separators take no id, so the three items keep ids 1 to 3. With nothing
    // selected the shown text is empty.
    box.addSectionHeading ("Sync");
    box.addItem ("Internal", 1);
    box.addSeparator();
    box.addSectionHeading ("External");
    box.addItem ("MIDI clock", 2);
    box.addItem ("Host tempo", 3);
    EXPECT_TRUE (box.getShownText().isEmpty());

    struct Case
    {
        int id;
        const char* text;
    };
    // Ids are chosen out of order so that each check proves the text follows the id, not the order
    // of the items.
    for (const auto& c : { Case { 3, "Host tempo" }, Case { 1, "Internal" }, Case { 2, "MIDI clock" } })
    {
        box.setSelectedId (c.id, juce::dontSendNotification);
        EXPECT_EQ (box.getShownText(), c.text) << c.id;
    }
}

TEST (ComboBox, PanelLookHidesTheFrameworkTextAndTakesNoFocus)
{
    VoicesBox box;
    EXPECT_EQ (box.getTextColour(), box.getPalette().c0);
    EXPECT_EQ (box.getBackgroundColour(), box.getPalette().c4);
    // The framework's own text colour is transparent, so only the box's own painting puts text on
    // screen. The box also refuses typing and keyboard focus.
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), juce::Colour (0x00000000));
    EXPECT_FALSE (box.isTextEditable());
    EXPECT_FALSE (box.getWantsKeyboardFocus());
}

TEST (ComboBox, PaintsBoxAndTriangleAndTheSelectedTextOnly)
{
    OrvSharedLookAndFeel lookAndFeel;
    VoicesBox box;
    const auto background = box.getPalette().c4;
    const auto text = box.getPalette().c0;
    // Ink means darker than the background by more than 0.2 of brightness, so faint anti-aliased
    // edges near the background colour don't count.
    auto isInk = [&] (juce::Colour p) { return p.getBrightness() < background.getBrightness() - 0.2f; };
    // the text area, clear of the rounded corners
    const juce::Rectangle<int> textInside (6, 4, 60, 16);

    // With nothing selected: background at the centre, text colour inside the triangle (y 10 lies
    // between its top at 8 and its tip at 16), background at y 20 below the tip, and no ink in the
    // text area.
    const auto empty = orvtest::render (box);
    EXPECT_EQ (empty.getPixelAt (36, 12), background);
    EXPECT_EQ (empty.getPixelAt (72, 10), text) << "inside the triangle";
    EXPECT_EQ (empty.getPixelAt (72, 20), background) << "below the triangle";
    EXPECT_EQ (countPixels (empty, textInside, isInk), 0) << "no selection, no text";

    // Selecting id 12 must put more than 20 ink pixels in the text area and leave the triangle
    // drawn.
    box.setSelectedId (12, juce::dontSendNotification);
    const auto selected = orvtest::render (box);
    EXPECT_GT (countPixels (selected, textInside, isInk), 20);
    EXPECT_EQ (selected.getPixelAt (72, 10), text);
    // centred: the text keeps clear of both ends of its area
    EXPECT_EQ (countPixels (selected, { 6, 4, 12, 16 }, isInk), 0);
    EXPECT_EQ (countPixels (selected, { 54, 4, 12, 16 }, isInk), 0);
}

TEST (ComboBox, AttachmentMovesItsParameterBothWays)
{
    // Each parameter runs from 0 to 1 with a default of 0.25, and the binding starts the box from
    // that value.
    orvtest::ControlParams params ({ "mode" });
    OrvComboBox box;
    box.applyPanelLook();
    box.addItemList ({ "Off", "Up", "Down", "Random" }, 1);
    ComboBoxBinding attachment (params.state, "mode", box);
    // 0.25 over four items spaced 1/3 apart is 0.75 steps, which rounds to index 1. That is "Up",
    // id 2, because ids start at 1.
    EXPECT_EQ (box.getShownText(), "Up") << "the parameter's 0.25 is the second of four items";

    // Id 3 is index 2 of 4, so the parameter moves to 2/3. The synchronous notification lets the
    // change reach the parameter before the check.
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_NEAR (params.param ("mode").getValue(), 2.0f / 3.0f, 1e-6f);

    // 1.0 is the last item: index 3, id 4.
    params.param ("mode").setValueNotifyingHost (1.0f);
    EXPECT_EQ (box.getSelectedId(), 4);
    EXPECT_EQ (box.getShownText(), "Random");
}

TEST (LcdLabel, GeometryOfBoxAndText)
{
    // The box is inset by 2 on each side. The text area is inset by 10 horizontally, starts one
    // pixel down and keeps the full height, so a 12-wide label (12 − 20 < 0) has no text area.
    EXPECT_EQ (OrvLcdInfoLabelComponent::boxArea (120, 24), juce::Rectangle<float> (2, 2, 116, 20));
    EXPECT_EQ (OrvLcdInfoLabelComponent::textArea (120, 24), juce::Rectangle<int> (10, 1, 100, 24));
    EXPECT_TRUE (OrvLcdInfoLabelComponent::textArea (12, 24).isEmpty());
}

bool isBlackInk (juce::Colour p)
{
    // More than half opaque and brightness under 0.2. The empty-label test shows that neither the
    // box nor its outline counts as this ink.
    return p.getAlpha() > 0x80 && p.getBrightness() < 0.2f;
}

TEST (LcdLabel, EmptyLabelDrawsOnlyTheGreenBoxAndItsOutline)
{
    OrvSharedLookAndFeel lookAndFeel;
    OrvLcdInfoLabelComponent label;
    EXPECT_TRUE (label.getText().isEmpty());
    label.setSize (120, 24);
    const auto image = orvtest::render (label);

    // Tolerances of 1 in alpha and 3 per colour channel allow for rounding when the translucent
    // box is blended.
    const auto box = juce::Colour (OrvLcdInfoLabelComponent::boxArgb);
    const auto centre = image.getPixelAt (60, 12);
    EXPECT_NEAR (centre.getAlpha(), box.getAlpha(), 1);
    EXPECT_NEAR (centre.getRed(), box.getRed(), 3);
    EXPECT_NEAR (centre.getGreen(), box.getGreen(), 3);
    EXPECT_NEAR (centre.getBlue(), box.getBlue(), 3);
    EXPECT_EQ (image.getPixelAt (0, 12).getAlpha(), 0) << "outside the box";
    // the outline is opaque grey where the translucent box alone is not
    EXPECT_GT (image.getPixelAt (60, 2).getAlpha(), box.getAlpha());
    // An empty text draws nothing dark anywhere in the image.
    EXPECT_EQ (countPixels (image, image.getBounds(), isBlackInk), 0);
}

TEST (LcdLabel, LongTextStaysOnOneLineInsideItsArea)
{
    OrvSharedLookAndFeel lookAndFeel;
    OrvLcdInfoLabelComponent label;
    label.setSize (100, 40); // room for two lines of the font
    const juce::String text ("-12.5 0.75");
    // The string's width in this 15-high font must exceed the 80-pixel text area (100 − 20),
    // otherwise nothing would need squeezing.
    juce::Font font ("Electronic Highway Sign", 15.0f, juce::Font::plain);
    const auto area = OrvLcdInfoLabelComponent::textArea (100, 40);
    ASSERT_GT (font.getStringWidthFloat (text), (float) area.getWidth()) << "the text must need squeezing";
    label.setText (text, juce::dontSendNotification);
    const auto image = orvtest::render (label);

    juce::Rectangle<int> ink;
    // Grows a bounding box over every black-ink pixel in the whole image.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isBlackInk (image.getPixelAt (x, y)))
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
    EXPECT_LE (ink.getHeight(), 16) << "one line of a 15-high font";
    EXPECT_GE (ink.getX(), area.getX());
    // The right edge may overshoot by one pixel of anti-aliasing. A width over three quarters of
    // 80, i.e. more than 60, rules out text cut short to a few characters.
    EXPECT_LE (ink.getRight(), area.getRight() + 1);
    EXPECT_GT (ink.getWidth(), area.getWidth() * 3 / 4) << "squeezed to the area, not cut short";
}
} // namespace
