#pragma once

// Placeholder until the engine lands.
class OrvMpeProcessor
{
};
