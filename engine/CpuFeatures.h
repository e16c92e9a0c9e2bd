#pragma once

// Instruction sets beyond the x86-64 baseline that the processor running the plug-in offers, asked
// once per process.
namespace orvcpu
{
bool hasAvx2() noexcept;
}
