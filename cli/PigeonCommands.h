#pragma once

namespace devires {

struct Context;

// Entering and removing pigeons, a pigeon's history, and pigeons gone.
int cmdEnter(Context &c);
int cmdRemove(Context &c);
int cmdHistory(Context &c);
int cmdRetire(Context &c);

} // namespace devires
