#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "TestHome.h"
#include "engine/SynthEngine.h"
#include "processor/OrvCore.h"
#include "params/Params.h"
#include "ui/controls/OrvLookAndFeel.h"
#include "ui/editor/FilterSectionLayout.h"
#include "ui/editor/FrontPanelLayout.h"
#include "ui/editor/LayerPanelLayout.h"
#include "ui/editor/OrvScalableComponent.h"
#include "ui/editor/ServiceCalibration.h"
#include "ui/editor/ServiceControlDialog.h"
#include <map>
#include <set>
#include <vector>

namespace
{
using Slot = OrvLookAndFeel::FontSlot;

// The character map of one embedded font, read by FreeType from the bytes the look-and-feel
// makes its typeface from. A character without an entry would be drawn as the font's empty box.
class CharacterMap
{
public:
    explicit CharacterMap (Slot slot)
    {
        const auto font = OrvLookAndFeel::fontData (slot);
        loaded = FT_Init_FreeType (&library) == 0
                 && FT_New_Memory_Face (library, static_cast<const FT_Byte*> (font.data), (FT_Long) font.size, 0, &face)
                        == 0;
    }
    ~CharacterMap()
    {
        if (face != nullptr)
            FT_Done_Face (face);
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    bool isLoaded() const noexcept { return loaded; }
    bool hasGlyph (juce::juce_wchar c) const { return loaded && FT_Get_Char_Index (face, (FT_ULong) c) != 0; }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool loaded = false;
};

// A text the editor draws and the font it draws it in.
struct DrawnText
{
    juce::String text;
    Slot slot;
};

// Scale numbers beside knobs and faders are drawn in the "arial" face, the other texts around
// controls in "dejavubold".
Slot marksFont (ControlKind kind)
{
    return kind == ControlKind::knob || kind == ControlKind::fader ? Slot::arial : Slot::dejavuBold;
}

void addControlTexts (std::vector<DrawnText>& texts, const ControlEntry& control)
{
    texts.push_back ({ control.text, Slot::dejavuBold }); // button captions
    for (const auto& item : control.items)
        texts.push_back ({ item, Slot::dejavuBold }); // combo box items
}

// What the editor draws, gathered where possible from the tables its panels are built and painted
// from.
std::vector<DrawnText> editorTexts (OrvCore& core)
{
    std::vector<DrawnText> texts;
    texts.push_back ({ OrvScalableComponent::logoText, Slot::arialBlack });
    texts.push_back ({ core.engine->getState()->tuningName.get(), Slot::dejavuBold });

    using namespace FrontPanelLayout;
    for (const auto& table : { topBarTable (1614), leftColumnTable(), bottomRowTable (274) })
        for (const auto& item : table)
        {
            addControlTexts (texts, item.control);
            texts.push_back ({ item.caption, Slot::dejavuBold });
            for (const auto& mark : item.marks)
                texts.push_back ({ mark, marksFont (item.control.kind) });
        }
    for (const auto& pair : faderPairs())
        texts.push_back ({ pair.caption, Slot::dejavuBold });

    for (auto* suffix : { "1", "2" })
        for (const auto& item : layerControlTable (274, suffix))
        {
            addControlTexts (texts, item.control);
            for (auto* text : { item.scaleLeft, item.scaleRight })
                texts.push_back ({ text, Slot::arial });
            texts.push_back ({ item.caption, Slot::dejavuBold });
        }

    // the filter, amplifier and envelope sections: titles, captions, switch captions, arrow tags
    for (const auto& section : { hpfSectionLayout(), vcfSectionLayout(), vcaSectionLayout(),
                                 envelopeSectionLayout ("1"), envelopeSectionLayout ("2") })
    {
        texts.push_back ({ section.title, Slot::dejavuBold });
        for (const auto& item : section.controls)
        {
            addControlTexts (texts, item.control);
            for (auto* text : { item.caption, item.switchTop, item.switchBottom })
                texts.push_back ({ text, Slot::dejavuBold });
            for (const auto& tag : item.tags)
                texts.push_back ({ tag.text, Slot::dejavuBold });
        }
    }

    // the display: every parameter's name, upper-cased with a colon, and its value texts
    for (auto* p : core.getParameters())
    {
        texts.push_back ({ p->getName (50).toUpperCase() + ":", Slot::dejavuBold });
        for (float v : { 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f })
            texts.push_back ({ p->getText (v, 20), Slot::dejavuBold });
    }

    // the keyboard's octave labels, in the default face
    for (int note = 0; note < 128; note += 12)
        texts.push_back ({ juce::MidiMessage::getMidiNoteName (note, true, true, 4), Slot::dejavuBook });

    // the service dialog: its title, knob names and LCD read-outs
    texts.push_back ({ ServiceControlDialog::title, Slot::dejavuBook });
    texts.push_back ({ "INTENSITY RANDOM OK", Slot::dejavuBold });
    for (int row = 1; row <= ServiceControlDialog::numRows; ++row)
        texts.push_back ({ juce::String (row), Slot::dejavuBook });
    VoiceTuning record;
    for (const auto& knob : ServiceCalibration::knobs())
    {
        texts.push_back ({ knob.name, Slot::dejavuBold });
        for (float v : { 0.0f, 0.5f, 1.0f })
        {
            record.set (knob.raw, v);
            texts.push_back ({ ServiceCalibration::readoutText (record, knob.raw), Slot::lcd });
        }
    }
    return texts;
}

const char* slotName (Slot slot)
{
    switch (slot)
    {
        case Slot::arial: return "arial";
        case Slot::arialBlack: return "arialbolt";
        case Slot::dejavuBold: return "dejavubold";
        case Slot::lcd: return "LCD";
        case Slot::dejavuBook: break;
    }
    return "default";
}

TEST (FontGlyphs, EveryCharacterTheEditorDrawsIsInItsFontsCharacterMap)
{
    orvtest::useFreshHome();
    OrvCore core;
    const auto texts = editorTexts (core);
    ASSERT_GT (texts.size(), 500u);

    std::map<Slot, std::unique_ptr<CharacterMap>> maps;
    for (auto slot : { Slot::arial, Slot::arialBlack, Slot::dejavuBold, Slot::lcd, Slot::dejavuBook })
    {
        maps[slot] = std::make_unique<CharacterMap> (slot);
        ASSERT_TRUE (maps[slot]->isLoaded()) << slotName (slot);
    }

    std::set<std::pair<Slot, juce::juce_wchar>> checked;
    for (const auto& drawn : texts)
        for (auto c : drawn.text)
        {
            if (c == '\n' || ! checked.insert ({ drawn.slot, c }).second)
                continue;
            EXPECT_TRUE (maps[drawn.slot]->hasGlyph (c))
                << "'" << juce::String::charToString (c) << "' (U+" << juce::String::toHexString ((int) c)
                << ") of \"" << drawn.text << "\" has no glyph in the " << slotName (drawn.slot) << " font";
        }
    EXPECT_GT (checked.size(), 100u);
}

TEST (FontGlyphs, TheCheckTellsAMissingGlyphFromAPresentOne)
{
    // A character outside a font's map is reported even though the framework would draw a box.
    CharacterMap dejavuBold (Slot::dejavuBold), lcd (Slot::lcd);
    EXPECT_TRUE (dejavuBold.hasGlyph ('A'));
    EXPECT_FALSE (dejavuBold.hasGlyph (0x4e2d)); // a CJK ideograph
    EXPECT_TRUE (lcd.hasGlyph ('7'));
    EXPECT_FALSE (lcd.hasGlyph (0x00e9)); // e with acute: the segment face has no accents
}
} // namespace
