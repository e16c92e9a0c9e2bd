/*
 * Checks that the panel's copy and paste buttons move the shown layer's parameters through the
 * system clipboard. The test first gives every parameter whose ID ends in "1" a distinct value and
 * copies with the panel mode at 0. It then switches the mode to 1 and pastes, expecting each "2"
 * parameter, apart from a few excluded prefixes, to equal its "1" twin. Finally, text from another
 * program is pasted and must leave every value unchanged.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "params/Params.h"
#include <map>

namespace
{
// Sets the toggle on, then off, with synchronous notification, so the handlers run before press
// returns and the button ends off.
void press (juce::Button& b)
{
    b.setToggleState (true, juce::sendNotificationSync);
    b.setToggleState (false, juce::sendNotificationSync);
}

// The reference dynamic_cast throws std::bad_cast for any parameter without an ID.
std::map<juce::String, float> allValues (OrvCore& core)
{
    std::map<juce::String, float> values;
    for (auto* p : core.getParameters())
        values[dynamic_cast<juce::AudioProcessorParameterWithID&> (*p).paramID] = p->getValue();
    return values;
}

TEST (X11Clipboard, CopyAndPasteButtonsCarryTheShownLayerThroughTheSystemClipboard)
{
    using Action = OrvScalableComponent::Action;
    OrvCore core;
    orvtest::OpenEditor open (core);
    auto& panel = open.panel();
    auto& panelMode = *core.params->getParameter ("panelmodelowhigh");

    // distinct values on the lower layer
    int n = 0;
    // Values cycle through sevenths: the 1st parameter gets 1/7, the 6th gets 6/7 and the 7th gets
    // 0.
    for (auto* p : core.getParameters())
        if (dynamic_cast<juce::AudioProcessorParameterWithID&> (*p).paramID.endsWith ("1"))
            p->setValueNotifyingHost ((float) (++n % 7) / 7.0f);

    panelMode.setValueNotifyingHost (0.0f);
    press (panel.getActionButton (Action::copy));
    const auto copied = juce::SystemClipboard::getTextFromClipboard();
    EXPECT_EQ (copied, panel.createLayerClipboardText());

    panelMode.setValueNotifyingHost (1.0f);
    press (panel.getActionButton (Action::paste));
    for (auto* p : core.getParameters())
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID&> (*p).paramID;
        if (id.endsWith ("2") && ! id.startsWith ("vcotone") && ! id.startsWith ("drivetone")
            && ! id.startsWith ("resonancetone") && ! id.startsWith ("envtone") && ! id.startsWith ("arpextramode"))
        {
            EXPECT_FLOAT_EQ (p->getValue(), core.params->getParameter (id.dropLastCharacters (1) + "1")->getValue()) << id;
        }
    }

    // another program's text changes nothing
    juce::SystemClipboard::copyTextToClipboard ("<ProgramLayer version=\"1\" pan=\"0.3\"/>");
    // This snapshot is compared whole after the foreign paste, so any changed parameter fails the
    // test.
    const auto before = allValues (core);
    press (panel.getActionButton (Action::paste));
    EXPECT_EQ (allValues (core), before);
}
} // namespace
