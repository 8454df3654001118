#pragma once

namespace devires {

struct Context;

// report KIND ...: a report prepared as the print window prepares it, written
// as a PDF (drawn offscreen) or as the rows its layout receives (CSV).
int cmdReport(Context &c);

} // namespace devires
