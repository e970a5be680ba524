// The backend the platform modules call: the top of the run's chain (its
// pacing over its seeking over the backend it started), handed over by
// the run when it starts and taken back when it is torn down. The show's
// modules never choose or look up a backend themselves.
#pragma once
#include "platform/backend.hpp"

void backend_top_set(Backend* top);  // not owned; null: none
Backend* backend_top();
