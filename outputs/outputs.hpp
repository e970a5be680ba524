// The desktop's file outputs as one set: frame dumps, the WAV and the
// screenshots, with the video's name when the entry records one. A start
// that fails touches no file: outputs_check looks at every name first,
// creating nothing; the entry then starts what it must (ffmpeg, the
// backend), and only then outputs_open makes the folders and files.
#pragma once
#include <string>

#include "run/options.hpp"

// Every output the options name can be made, and no two write one file;
// the files already there that frame dumps or listed screenshots would
// replace are judged too. The status to end with (2 for outputs that
// collide and names that cannot be outputs, output_check's, 1 for a place
// that is not there) after one line on stderr, or 0.
int outputs_check(const PlatformOptions& options);
// Makes the folders and opens the files; false after one line on stderr.
bool outputs_open(const PlatformOptions& options);
// Adds every opened output to the run (after sys_start), and F12's writer.
void outputs_attach();
