// The process heap, set up once at program start before the show allocates.
#pragma once

// Start-up writes some 14 MiB of instrument samples into fresh memory. Made
// of 4 KiB pages that is thousands of page faults, a good part of the whole
// start-up; this gives the heap one block in 2 MiB pages up front where the
// system allows it. Without such support it does nothing.
void heap_prepare();
