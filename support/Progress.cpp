/*
 * Records each reported value and becomes cancelled once one reaches the cancel value; the range
 * is only stored.
 */
#include "support/Progress.h"

namespace devires {

void ScriptedProgress::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void ScriptedProgress::setValue(int value)
{
    m_values.append(value);
    if (m_cancelAt != Never && value >= m_cancelAt)
        m_cancelled = true;
}

} // namespace devires
