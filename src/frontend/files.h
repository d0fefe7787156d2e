// The files the front ends read and write: whole files, screenshots, and
// dated names that never overwrite an earlier file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/host.h"

namespace frontend {

// Reads a file ('-' standard input) of at most limit bytes into text. FALSE
// with the reason, which names what the file holds when it is too large.
bool ReadWholeFile(const std::string& path, std::size_t limit, const char* what, std::string& text,
                   std::string& reason);

// Writes text as the whole file; a regular file that could not be written
// whole is removed. FALSE with the reason.
bool WriteWholeFile(const std::string& path, const std::string& text, std::string& reason);

// The framebuffer as a 640 x 480 palette PNG in the VGA colours. FALSE with
// a message in error.
bool WriteScreenshot(const std::string& path, std::span<const std::uint8_t> frame,
                     std::string& error);

// "prefix-YYYYMMDD-HHMMSS", with "-2", "-3", ... added until no file of that
// name with any of the extensions exists: an earlier file is never
// overwritten.
std::string FreshDatedName(const std::string& prefix, const platform::DateTime& t,
                           std::initializer_list<const char*> extensions);

}  // namespace frontend
