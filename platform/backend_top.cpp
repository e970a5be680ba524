/*
 * Keeps one unowned backend pointer, null until the run sets it.
 */
#include "platform/backend_top.hpp"

namespace {
Backend* top = nullptr;
}  // namespace

void backend_top_set(Backend* b) { top = b; }
Backend* backend_top() { return top; }
