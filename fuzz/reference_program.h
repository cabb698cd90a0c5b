// A plain model of the whole program on the scripted system, written apart from the program to
// judge it by: for a fault plan, every write call it must make, its reads and its exit status.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fuzz/check_sites.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/reference_reader.h"
#include "tests/scripted_system.h"

struct ReferenceRun {
  // Each write call: the bytes given, whether it succeeded, and how many reached the device.
  std::vector<ScriptedSystem::WriteCall> writes;
  int status = 0;
  int read_calls = 0;
  int input_opens = 0;
  int output_opens = 0;
  bool output_handle_closed = false;
};

// The message of an EInOutError made from the code.
std::string InOutErrorMessage(const ReferenceReader::Code& code);

// The report's location is the site's address less image_base, or the address itself when the
// image lookup fails.
ReferenceRun RunReference(const FaultPlan& plan, const SiteAddresses& site_addresses,
                          const void* image_base);
