/*
 * Checks OrvLookAndFeel: how typeface names map to embedded fonts, that those fonts load and draw
 * their sample text, how the shared instance is installed as the framework default, the table
 * header column layout, and the icon SVGs. The rendering tests draw white text into an offscreen
 * transparent image and count pixels whose alpha exceeds 128, so a missing glyph shows up as an
 * empty image. The segment face name matches only in its exact case, and names that match no slot
 * fall to dejavuBook.
 */
#include <gtest/gtest.h>

#include "ui/controls/OrvIcons.h"
#include "ui/controls/OrvLookAndFeel.h"

namespace
{
using Slot = OrvLookAndFeel::FontSlot;

struct FontCase
{
    const char* name;
    Slot slot;
};

TEST (LookAndFeel, TypefaceNamesMapToTheirFonts)
{
    // The arial and dejavu names match in any case, and verdana shares the dejavuBold slot.
    // "Electronic Highway Sign" matches only as written, and "arial black" is not an alias for
    // arialBlack.
    const FontCase cases[] = {
        { "arial", Slot::arial },           { "Arial", Slot::arial },
        { "ARIAL", Slot::arial },           { "arialbolt", Slot::arialBlack },
        { "ArialBolt", Slot::arialBlack },  { "dejavubold", Slot::dejavuBold },
        { "DejaVuBold", Slot::dejavuBold }, { "verdana", Slot::dejavuBold },
        { "Verdana", Slot::dejavuBold },    { "Electronic Highway Sign", Slot::lcd },
        { "electronic highway sign", Slot::dejavuBook },
        { "ELECTRONIC HIGHWAY SIGN", Slot::dejavuBook },
        { "", Slot::dejavuBook },           { "<Sans-Serif>", Slot::dejavuBook },
        { "<Monospaced>", Slot::dejavuBook }, { "arial black", Slot::dejavuBook },
    };
    for (const auto& c : cases)
        EXPECT_EQ (OrvLookAndFeel::fontSlotForName (c.name), c.slot) << c.name;
}

TEST (LookAndFeel, EveryEmbeddedFontLoadsWithItsFamilyAndStyle)
{
    OrvLookAndFeel lnf;
    struct Expected { const char* typefaceName; int styleFlags; const char* family; const char* style; };
    // The style flag does not change the face chosen: "Arial" plain and bold both load Liberation
    // Sans Bold. The style check also accepts a name containing the style, for faces that carry
    // the style in their name.
    const Expected expected[] = {
        { "arial", juce::Font::plain, "Liberation Sans", "Bold" },
        { "Arial", juce::Font::bold, "Liberation Sans", "Bold" },
        { "arialbolt", juce::Font::plain, "Lato", "Black" },
        { "dejavubold", juce::Font::bold, "DejaVu Sans", "Bold" },
        { "Verdana", juce::Font::plain, "DejaVu Sans", "Bold" },
        { "Electronic Highway Sign", juce::Font::plain, "DSEG14 Classic", "Regular" },
        { "", juce::Font::plain, "DejaVu Sans", "Book" },
    };
    for (const auto& e : expected)
    {
        auto typeface = lnf.getTypefaceForFont (juce::Font (e.typefaceName, 12.0f, e.styleFlags));
        ASSERT_NE (typeface, nullptr) << e.typefaceName;
        EXPECT_TRUE (typeface->getName().startsWith (e.family)) << e.typefaceName << " -> " << typeface->getName();
        EXPECT_TRUE (typeface->getStyle().contains (e.style) || typeface->getName().contains (e.style))
            << e.typefaceName << " -> " << typeface->getStyle();
    }
}

// Text drawn in each font must put ink on the page: a face without the glyphs would leave the
// image empty (or draw from a fallback face, which the family check above rules out).
TEST (LookAndFeel, EachFontRendersItsSampleText)
{
    // Held for the whole test so the shared look-and-feel is the default while juce::Graphics
    // resolves the fonts by name.
    OrvSharedLookAndFeel shared;
    const std::pair<const char*, const char*> samples[] = {
        { "arial", "0.5 10 -12" },
        { "arialbolt", "ORV Q-7" },
        { "dejavubold", "FILTER CUTOFF:" },
        { "Electronic Highway Sign", "0123456789 . - %" },
        { "", "Default" },
    };
    for (const auto& [name, text] : samples)
    {
        // a font made without a name carries the framework's default sans-serif name
        juce::Font font = *name != 0 ? juce::Font (name, 20.0f, juce::Font::plain) : juce::Font (20.0f);
        // A transparent ARGB image, so only pixels the text draws on have alpha above 128.
        juce::Image image (juce::Image::ARGB, 400, 40, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText (text, 0, 0, 400, 40, juce::Justification::centredLeft, false);
        }
        int inked = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                inked += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        // More than 50 opaque pixels is the bar for real glyphs in a 400 by 40 image.
        EXPECT_GT (inked, 50) << name;
    }
}

TEST (LookAndFeel, SegmentFaceHasEveryReadoutCharacter)
{
    // Each character on its own must ink something (space aside), so none falls back to nothing.
    OrvSharedLookAndFeel shared;
    juce::Font font ("Electronic Highway Sign", 20.0f, juce::Font::plain);
    // Every character a readout can show, drawn one at a time, so one missing glyph cannot hide
    // among the others.
    for (auto c : juce::String ("0123456789.-%"))
    {
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText (juce::String::charToString (c), 0, 0, 40, 40, juce::Justification::centred, false);
        }
        bool inked = false;
        for (int y = 0; y < 40 && ! inked; ++y)
            for (int x = 0; x < 40 && ! inked; ++x)
                inked = image.getPixelAt (x, y).getAlpha() > 128;
        EXPECT_TRUE (inked) << juce::String::charToString (c);
    }
}

// Holders share one instance. The first holder makes it the default, a later holder gets the same
// object, and only the last holder's destruction removes it from the default.
TEST (LookAndFeel, SharedLookAndFeelIsTheDefaultWhileAnyHolderLives)
{
    {
        OrvSharedLookAndFeel first;
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first.get());
        {
            OrvSharedLookAndFeel second;
            EXPECT_EQ (&second.get(), &first.get());
        }
        // the second editor closing leaves the fonts of the first in place
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first.get());
        // The popup menu background is opaque, while the text editor highlight has zero alpha, so
        // selected text gets no visible highlight.
        EXPECT_EQ (first.get().findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff262323));
        EXPECT_EQ (first.get().findColour (juce::TextEditor::highlightColourId), juce::Colour (0x00262323));
    }
    // the last editor closing hands the default back to the framework
    EXPECT_EQ (dynamic_cast<OrvLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST (LookAndFeel, HeaderColumnGivesWidthToTheSortArrowOnlyWhenSorted)
{
    using TH = juce::TableHeaderComponent;
    // Unsorted, a 200-pixel column keeps 20-pixel margins on each side and gives 160 pixels to
    // text. Sorted, the text loses 15 pixels to an 11-pixel arrow box at x 167, inset 2 pixels top
    // and bottom.
    const auto plain = OrvLookAndFeel::headerColumnLayout (200, 30, 0);
    EXPECT_EQ (plain.textArea, juce::Rectangle<int> (20, 0, 160, 30));
    EXPECT_TRUE (plain.arrowBox.isEmpty());

    const auto forwards = OrvLookAndFeel::headerColumnLayout (200, 30, TH::sortedForwards);
    EXPECT_EQ (forwards.textArea, juce::Rectangle<int> (20, 0, 145, 30));
    EXPECT_EQ (forwards.arrowBox, juce::Rectangle<int> (167, 2, 11, 26));
    EXPECT_TRUE (forwards.forwards);

    // A column 30 by 3 pixels is too small for its margins. The text width and arrow height come
    // out as zero instead of negative.
    const auto narrow = OrvLookAndFeel::headerColumnLayout (30, 3, TH::sortedBackwards);
    EXPECT_EQ (narrow.textArea.getWidth(), 0);
    EXPECT_EQ (narrow.arrowBox.getHeight(), 0);
    EXPECT_FALSE (narrow.forwards);
}

TEST (Icons, AllSevenParseToDrawablesWithinTheirBox)
{
    using OrvIcons::Icon;
    // Each icon's SVG must parse and give non-empty bounds inside a 24 by 24 box starting at the
    // origin.
    for (auto icon : { Icon::file, Icon::save, Icon::undo, Icon::redo, Icon::copy, Icon::paste, Icon::search })
    {
        auto xml = juce::parseXML (OrvIcons::svgText (icon));
        ASSERT_NE (xml, nullptr);
        auto drawable = juce::Drawable::createFromSVG (*xml);
        ASSERT_NE (drawable, nullptr);
        const auto bounds = drawable->getDrawableBounds();
        EXPECT_FALSE (bounds.isEmpty());
        EXPECT_GE (bounds.getX(), 0.0f);
        EXPECT_GE (bounds.getY(), 0.0f);
        EXPECT_LE (bounds.getRight(), 24.0f);
        EXPECT_LE (bounds.getBottom(), 24.0f);
    }
}
} // namespace
