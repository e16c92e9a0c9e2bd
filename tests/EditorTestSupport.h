#pragma once

#include "processor/OrvCore.h"
#include "ui/editor/OrvComponent.h"
#include "ui/editor/OrvScalableComponent.h"
#include <memory>

namespace orvtest
{
// An editor made and deleted the way hosts do it.
struct OpenEditor
{
    OrvCore& core;
    std::unique_ptr<OrvComponent> editor;

    explicit OpenEditor (OrvCore& c) : core (c), editor (dynamic_cast<OrvComponent*> (c.createEditor())) {}
    ~OpenEditor()
    {
        core.editorBeingDeleted (editor.get());
        editor.reset();
    }
    OrvScalableComponent& panel() { return editor->getPanel(); }
};
} // namespace orvtest
