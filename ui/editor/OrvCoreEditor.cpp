#include "processor/OrvCore.h"
#include "ui/editor/OrvComponent.h"

// The processor makes its editor here, on the editor's side, so that the processor's own files do
// not include the editor. None where no editor is offered (hasEditor()): a host that asks anyway
// (a VST2 host may) is told there is none.
juce::AudioProcessorEditor* OrvCore::createEditor()
{
    if (! hasEditor())
        return nullptr;
    return new OrvComponent (*this);
}
