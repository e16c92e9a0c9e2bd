/*
 * Turns the filter's settings into the coefficients that processLane reads: the prewarped
 * integrator gain g, the damping, the low, band and high mix gains, and the normaliser. Each type
 * sets damping and the three gains; the shelving types also rescale g. The normaliser is
 * recomputed last from whatever g and damping end up as.
 */
#include "engine/StateVariableFilter.h"

#include <algorithm>
#include <cmath>

void StateVariableFilter::updateCoefficients() noexcept
{
    constexpr double pi = 3.141592653589793;
    // Bilinear prewarp: cutoff 1000 at 44100 gives tan(0.07124), about 0.0714.
    const double gd = std::tan (pi * (double) cutoff / (double) sampleRate);
    g = (float) gd;

    const double q = amount, k = amount;
    // r is the prewarped gain at the cutoff lowered by half the bandwidth, relative to g; at 2
    // octaves the frequency halves, so at low cutoffs r is near 0.5, e is 0.5625 and the damping
    // of 2·sqrt(e) is 1.5.
    const double r = std::tan (pi * (double) cutoff * std::pow (2.0, -(double) bandwidth / 2.0) / (double) sampleRate) / gd;
    const double e = (1.0 - r * r) * (1.0 - r * r) / (4.0 * r * r);

    switch (type)
    {
        case 0:
            damping = (float) (1.0 / q);
            lowGain = 1.0f; bandGain = (float) (1.0 / q); highGain = 1.0f;
            break;
        case 1:
            damping = (float) (1.0 / q);
            lowGain = 1.0f; bandGain = 0.0f; highGain = 0.0f;
            break;
        case 2:
            damping = (float) (1.0 / q);
            lowGain = 0.0f; bandGain = 0.0f; highGain = 1.0f;
            break;
        case 3:
            damping = (float) (1.0 / q);
            lowGain = 0.0f; bandGain = 1.0f; highGain = 0.0f;
            break;
        case 4:
            damping = (float) (2.0 * std::sqrt (e));
            lowGain = 0.0f; bandGain = damping; highGain = 0.0f;
            break;
        case 5:
            damping = (float) (2.0 * std::sqrt (e));
            lowGain = 1.0f; bandGain = 0.0f; highGain = 1.0f;
            break;
        case 6:
        {
            const double t = 1.0 / r, u = t * t;
            const double e6 = ((u * u + 1.0) / u - 2.0) / (4.0 * k);
            damping = (float) (2.0 * std::sqrt (e6));
            lowGain = 1.0f; bandGain = (float) (k * 2.0 * std::sqrt (e6)); highGain = 1.0f;
            break;
        }
        case 7:
            damping = (float) (2.0 * std::sinh (std::log (2.0) / 2.0 * (double) bandwidth));
            lowGain = (float) k; bandGain = (float) (std::sqrt (k) * (double) damping); highGain = 1.0f;
            // The shelves scale g by k to the power -1/4 here and +1/4 in type 8, so the corner
            // shifts with the shelf gain.
            g = (float) ((double) g / std::pow (k, 0.25));
            break;
        case 8:
            damping = (float) (2.0 * std::sinh (std::log (2.0) / 2.0 * (double) bandwidth));
            lowGain = 1.0f; bandGain = (float) (std::sqrt (k) * (double) damping); highGain = (float) k;
            g = (float) ((double) g * std::pow (k, 0.25));
            break;
        case 9:
            damping = (float) (2.0 * std::sqrt (e));
            lowGain = 1.0f; bandGain = (float) (-2.0 * std::sqrt (e)); highGain = 1.0f;
            break;
        case 10:
        {
            damping = (float) (1.0 / q);
            const double p = 2.0 * (double) morph - 1.0;
            // Morph 0 gives p = -1, lo 1, hi 0 and band 0; morph 0.5 gives band 1 and no low or
            // high part.
            double lo = std::max (0.0, -p), hi = std::max (0.0, p);
            double band = std::pow (1.0 - lo - hi, 0.25);
            const double d = (double) damping;
            // At morph 0 the root is sqrt(d·d / 1) = 1/q, so scale is 1 and lowGain is exactly 1.
            const double scale = q * std::sqrt (d * d / (hi * hi + band * band + lo * lo - 2.0 * lo * hi));
            lowGain = (float) (lo * scale); bandGain = (float) (band * scale); highGain = (float) (hi * scale);
            break;
        }
        // An unknown type keeps the previous damping and gains, while g and the normaliser are
        // still recomputed.
        default:
            break;
    }

    // The factor that solves the zero-delay feedback for the high-pass output in processLane.
    normaliser = 1.0f / (g * g + damping * g + 1.0f);
}
