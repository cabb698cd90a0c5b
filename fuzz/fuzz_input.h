// Decodes fuzz data into a fault plan for the scripted system, and the input it delivers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/system_services.h"
#include "tests/scripted_system.h"

// Everything the scripted system does in one run, on every service.
struct FaultPlan {
  bool line_feed_ends_line = false;
  platform::FileType output_type = platform::FileType::kPipe;
  // One read call each, none longer than the program's buffer; after the last, the end of
  // input. A read of no bytes is the end of input too, and whatever follows it is never read.
  std::vector<ScriptedSystem::Delivery> reads;
  std::set<int> failing_input_opens;
  std::int32_t output_open_error = 0;  // when not 0, standard output is not there
  std::map<std::size_t, ScriptedSystem::WriteFault> write_faults;
  std::map<std::size_t, std::size_t> write_parts;
  std::string module_path = "/usr/local/bin/combperm";
  char path_separator = '/';
  bool image_lookup_fails = false;
  bool allocation_fails = false;
};

// The layout of the data, every part cut short where the data ends:
//  - a byte of choices: bit 0x80 input from a terminal, where an LF ends a line; bits 0x60 the
//    output device (a pipe, a character device, a disk file, a character device); bit 0x10
//    fault records follow the read sizes; bits 0x0F how many read sizes follow;
//  - the read sizes, 0 to 128 each, used in turn to cut the input (128 when none is given);
//  - with bit 0x10, a count of records, 1 to 8, and the records: a kind byte, whose value
//    modulo 9 is one of: a read call that fails (call, error); an open of standard input that
//    fails (attempt); standard output not there (error); its device type unknown; a write call
//    that fails (call, part taken, error; by taking nothing when the kind byte's bit 0x80 is
//    set); a write call taken in parts (call, part size); the program's path (choice, length
//    and, for a path of any bytes, the bytes); the image lookup failing; the failure object's
//    allocation failing. An error is a byte naming one of a list, or, from 0xC0 on, four more
//    bytes giving any number but 0;
//  - the rest: the input.
FaultPlan ReadFuzzInput(const std::uint8_t* data, std::size_t size);

// Sets the scripted system up to carry the plan out.
void ApplyFaultPlan(const FaultPlan& plan, ScriptedSystem& system);
