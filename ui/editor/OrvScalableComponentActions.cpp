// The front panel's actions: icon and service buttons, the panel switch, the 500 ms timer and
// the layer clipboard.
#include "engine/SynthEngine.h"
#include "processor/OrvCore.h"
#include "params/Params.h"
#include "params/ProgramXml.h"
#include "ui/editor/OrvLayerComponent.h"
#include "ui/editor/OrvScalableComponent.h"
#include "ui/editor/ServiceControlDialog.h"
#include "ui/presets/OrvPresetBrowserComponent.h"
#include "ui/presets/PresetMenuActions.h"
#include "ui/presets/PresetBrowser.h"

namespace
{
// Root tag that createLayerClipboardText writes and applyLayerClipboardText requires; a text with
// any other root element is refused before anything is touched.
constexpr const char* layerClipboardTag = "programlayer";

// The parameters of one layer, in the processor's order: those whose identifier ends with the
// layer digit.
template <typename Visit>
void forEachLayerParameter (OrvCore& core, const juce::String& suffix, Visit&& visit)
{
    // Parameters without an identifier are skipped. The base name is the identifier less its last
    // character, so with suffix "2" an identifier "cutoff2" is visited as "cutoff". This lets text
    // copied from one layer be read back by name into the other.
    for (auto* p : core.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            if (withId->paramID.endsWith (suffix))
                visit (*withId, withId->paramID.dropLastCharacters (1));
}
} // namespace

void OrvScalableComponent::buttonClicked (juce::Button* button)
{
    // Momentary buttons report their press and their release; they act on the press only.
    const bool pressed = button->getToggleState();
    // Fetched before any branch, although only the service lock uses it.
    auto* tuningSet = core->engine->getState()->tuningSet;

    // Matches by address against the panel's own buttons, so a click from any other button matches
    // no action and does nothing.
    const auto is = [this, button] (Action action) { return button == &getActionButton (action); };

    // The flag in the engine state, not the button, decides whether this press opens or closes the
    // dialog.
    if (is (Action::serviceMode) && pressed)
        setServiceMode (! core->engine->getState()->serviceDialogShown.load());
    // Acts on both press and release: the lock follows the button's toggle state and is locked
    // while it is on.
    if (is (Action::serviceLock))
        tuningSet->locked = pressed;
    if (is (Action::copy) && pressed)
        juce::SystemClipboard::copyTextToClipboard (createLayerClipboardText());
    // The false result for a text that is not a layer is dropped; the press then simply has no
    // effect.
    if (is (Action::paste) && pressed)
        applyLayerClipboardText (juce::SystemClipboard::getTextFromClipboard());
    if (is (Action::file) && pressed)
        showPresetBrowser (false);
    // The save icon shares the preset menu's dialogs, so only one file dialog is ever open.
    if (is (Action::save) && pressed && presetBox.getChooser() != nullptr)
        savePresetWithDialog (*core, presetBox.getChooser()->getDialogs(),
                              [box = &presetBox] { box->getChooser()->updateProgramName(); });
    // Opens the same browser as the file icon, but with the loader limited to the shown layer.
    if (is (Action::load) && pressed)
        showPresetBrowser (true);
    if (is (Action::undo) && pressed)
        core->params->undoManager.undo();
    if (is (Action::redo) && pressed)
        core->params->undoManager.redo();
}

// The loader's mode is set before the browser appears, so its loads apply to both layers or only
// the shown one. The list is rescanned only on an opening after needsRescan was set, and is laid
// out before the rescan fills it. Always-on-top keeps it above layer panels that
// sliderValueChanged adds later.
void OrvScalableComponent::showPresetBrowser (bool currentLayerOnly)
{
    presetLoader->currentLayerOnly = currentLayerOnly;
    if (presetBrowser->needsRescan)
    {
        presetBrowser->resized();
        presetBrowser->rescanPresets();
        presetBrowser->needsRescan = false;
    }
    presetBrowser->setAlwaysOnTop (true);
    addAndMakeVisible (*presetBrowser);
}

// The engine-state flag mirrors whether the dialog is a child of the panel; buttonClicked,
// sliderValueChanged and timerCallback all read it.
void OrvScalableComponent::setServiceMode (bool on)
{
    auto& shown = core->engine->getState()->serviceDialogShown;
    if (! on)
    {
        removeChildComponent (serviceDialog.get());
        shown = false;
        return;
    }
    shown = true;
    // Rows are refreshed before the dialog is added, so it shows current values on its first
    // paint.
    refreshServiceRows();
    addAndMakeVisible (*serviceDialog);
}

void OrvScalableComponent::refreshServiceRows()
{
    serviceDialog->refreshRows();
}

// Any slider change closes an open service dialog. Values above 0.5 show the upper layer panel: 1
// shows upper, 0 shows lower. The hidden panel is removed only while it is a child of this panel,
// and a panel that was never built is skipped.
void OrvScalableComponent::sliderValueChanged (juce::Slider* slider)
{
    if (core->engine->getState()->serviceDialogShown.load())
        setServiceMode (false);

    const bool upper = slider->getValue() > 0.5;
    auto* shown = upper ? upperPanel.get() : lowerPanel.get();
    auto* hidden = upper ? lowerPanel.get() : upperPanel.get();
    addAndMakeVisible (*shown);
    if (hidden != nullptr && hidden->getParentComponent() == this)
        removeChildComponent (hidden);
}

void OrvScalableComponent::timerCallback()
{
    auto& undo = core->params->undoManager;
    // A program name that changed on one tick clears the undo history on the next, 500 ms later,
    // so the changes that came with the new program cannot be undone.
    if (programNameChanged)
    {
        undo.clearUndoHistory();
        programNameChanged = false;
    }
    if (presetBox.getChooser() != nullptr && presetBox.getChooser()->updateProgramName())
        programNameChanged = true;
    if (core->engine->getState()->serviceDialogShown.load())
        refreshServiceRows();
    tuningNameLabel.setText (core->engine->getState()->tuningName.get(), juce::dontSendNotification);
    // Opening a new transaction each tick makes every edit within one 500 ms interval a single
    // undo step.
    undo.beginNewTransaction();
    getActionButton (Action::undo).setEnabled (undo.canUndo());
    getActionButton (Action::redo).setEnabled (undo.canRedo());
}

// The values are normalised (0..1) and keyed by base name rather than full identifier, so a layer
// copied from one panel can be pasted into the other.
juce::String OrvScalableComponent::createLayerClipboardText() const
{
    juce::XmlElement layer (layerClipboardTag);
    layer.setAttribute ("version", 1);
    forEachLayerParameter (*core, core->params->getCurrentPanelSuffix(),
                           [&] (juce::AudioProcessorParameterWithID& p, const juce::String& base) {
                               layer.setAttribute (base, (double) p.getValue());
                           });
    return layer.toString();
}

bool OrvScalableComponent::applyLayerClipboardText (const juce::String& text)
{
    // The clipboard is outside input: only a well-formed "programlayer" document is applied, and
    // only finite values, clamped to 0..1, reach the shown layer's parameters.
    const auto layer = ProgramXml::parse (text);
    if (layer == nullptr || layer->getTagName() != layerClipboardTag)
        return false;

    const auto suffix = core->params->getCurrentPanelSuffix();
    // The reset runs only after the text has been accepted. Parameters the text leaves out keep
    // their reset value, because the value read below comes after the reset. Out-of-range numbers
    // are clamped: 1.4 becomes 1.0 and -0.2 becomes 0.0.
    core->params->resetLayerToneParams (suffix);
    forEachLayerParameter (*core, suffix, [&] (juce::AudioProcessorParameterWithID& p, const juce::String& base) {
        auto value = (double) p.getValue();
        if (const auto read = ProgramXml::readNumber (*layer, base))
            value = juce::jlimit (0.0, 1.0, *read);
        p.setValueNotifyingHost ((float) value);
    });
    return true;
}
