/*
 * Shows the front panel at one uniform scale of its design size, and keeps that scale and the
 * keyboard setting in the settings file. setPanelHeight picks the panel height and sizes the
 * editor from the stored scale. resized takes the scale from the editor's width and, once
 * construction has ended, stores it. The keyboard button stores its setting first and then asks
 * for the new height.
 */
#include "ui/editor/OrvComponent.h"
#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "ui/editor/OrvScalableComponent.h"
#include "ui/presets/OrvPresetBrowserComponent.h"
#include "ui/presets/PresetMenuActions.h"

OrvComponent::OrvComponent (OrvCore& p)
    : juce::AudioProcessorEditor (p), settings (&p.settings), core (p)
{
    // The shared look-and-feel is the framework's default from here on: every component, menu
    // and font of the plug-in resolves through it.
    panel = std::make_unique<OrvScalableComponent> (core);
    // initialise places the browser, the layer panels and the keyboard area from the panel's own
    // width and height, so the panel needs its full height with the keyboard before that call.
    panel->setBounds (0, 0, designWidth, heightWithKeyboard);
    panel->initialise (&core, this);
    addAndMakeVisible (*panel);

    auto& file = settings->getFile();
    const bool keyboardVisible = file.getBoolValue (ParamIds::keyboardVisible, false);
    keyboardButton.setup ("HIDE KEYB", false);
    keyboardButton.setToggleState (! keyboardVisible, juce::dontSendNotification);
    // The button is a child of the panel, so these are panel coordinates and it scales with the
    // panel; y 784 lies inside both panel heights.
    keyboardButton.setBounds (designWidth - 142, 784, 120, 22);
    keyboardButton.addListener (this);
    panel->addAndMakeVisible (keyboardButton);

    setPanelHeight (keyboardVisible ? heightWithKeyboard : heightWithoutKeyboard);
    setResizable (true, true);
    setResizeLimits (minimumSize, minimumSize, maximumSize, maximumSize);

    // Sizing the editor while it is built only shows the stored scale; it stores nothing.
    storesScale = true;
}

OrvComponent::~OrvComponent()
{
    keyboardButton.removeListener (this);
    // The button is owned by the editor but parented to the panel, so it is detached before the
    // panel is destroyed.
    panel->removeChildComponent (&keyboardButton);
    panel.reset();
}

double OrvComponent::usableScale (double stored, bool present, double defaultScale) noexcept
{
    if (! present || ! std::isfinite (stored))
        return defaultScale;
    return PluginSettings::clampScale (stored);
}

juce::Point<int> OrvComponent::editorSize (double scale, int panelHeight) noexcept
{
    // For example, scale 0.75 at height 1004 gives 1210.5 x 753, which truncates to 1210 x 753.
    return { (int) ((double) designWidth * scale), (int) ((double) panelHeight * scale) };
}

double OrvComponent::readScale()
{
    auto& file = settings->getFile();
    return usableScale (file.getDoubleValue (ParamIds::scale, core.defaultScale), file.containsKey (ParamIds::scale),
                        core.defaultScale);
}

void OrvComponent::setPanelHeight (int height)
{
    keyboardButton.setCaption (keyboardButton.getToggleState() ? "SHOW KEYB" : "HIDE KEYB");
    if (auto* editorConstrainer = getConstrainer())
        editorConstrainer->setFixedAspectRatio (juce::jmax (0.0, (double) designWidth / (double) height));

    const auto scale = (float) readScale();
    const auto size = editorSize ((double) scale, height);
    // A change of size calls resized(), which stores the scale taken from the truncated width.
    setBounds (getX(), getY(), size.x, size.y);
    panel->setBounds (panel->getX(), panel->getY(), designWidth, height);
    panel->getKeyboardPanel().setVisible (settings->getFile().getBoolValue (ParamIds::keyboardVisible, false));
    if (auto* browser = panel->getPresetBrowser())
        browser->resized();
    panel->repaint();
    // This is set last, so the transform follows the stored scale rather than the one resized()
    // set.
    panel->setTransform (juce::AffineTransform::scale (scale));
}

void OrvComponent::tellIfNotSaved (const juce::Result& saved)
{
    if (notSavedShown || saved.wasOk())
        return;
    // Without a chooser nothing is shown and the flag stays unset, so a later refusal can still be
    // reported.
    if (auto* chooser = panel->getPresetBox().getChooser())
        notSavedShown = PresetMenuActions::showIfNotSaved (chooser->getDialogs(), saved);
}

void OrvComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff262628));
}

void OrvComponent::resized()
{
    if (panel == nullptr)
        return;
    // Only the width sets the scale: a width of 807 gives 0.5. While resizing, the aspect ratio
    // set in setPanelHeight keeps the height in step.
    const double scale = (double) (float) getWidth() / (double) designWidth;
    if (storesScale)
        tellIfNotSaved (settings->setScale (scale));
    panel->setTransform (juce::AffineTransform::scale ((float) scale));
}

void OrvComponent::buttonClicked (juce::Button*)
{
    const bool hidden = keyboardButton.getToggleState();
    // The setting is stored before the new height because setPanelHeight reads the keyboard
    // panel's visibility back from the settings file.
    tellIfNotSaved (settings->set (ParamIds::keyboardVisible, ! hidden));
    setPanelHeight (hidden ? heightWithoutKeyboard : heightWithKeyboard);
    resized();
}
