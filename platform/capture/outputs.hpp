// The desktop's file outputs as one set: frame dumps, the WAV and the
// screenshots, made from the options before the show starts and handed to
// the run once its backend is up. Each entry (main) adds what only its own
// build can write, such as a video through ffmpeg.
#pragma once
#include <string>

#include "platform/options.hpp"

// Makes the folders and opens the files the options ask for; false after
// one line on stderr when one cannot be made.
bool outputs_open(const PlatformOptions& options);
// Adds every opened output to the run (after sys_start).
void outputs_attach();
// Makes a folder and its parents when missing; false with "cannot create
// WHAT DIR: reason" when it cannot, or the name is not a folder.
bool outputs_make_folder(const std::string& dir, const char* what, std::string& error);
