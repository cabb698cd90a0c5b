// The program's file as objdump lists it: the base address its headers state for the image,
// and the instructions of its code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CodeListing {
 public:
  // Reads what "objdump --private-headers --disassemble --wide --demangle", GNU's or LLVM's,
  // writes for an ELF or a PE file; an empty listing when the file cannot be read.
  explicit CodeListing(const std::string& path);

  // Where the image begins in the addresses of the listing: the lowest address of a loaded
  // segment for an ELF file, ImageBase for a PE file.
  std::uint64_t ImageBase() const { return image_base_; }
  bool HasCode() const { return !instructions_.empty(); }

  // The function called by the call instruction of .text that ends at the address; otherwise a
  // sentence that says what stands there instead.
  std::string CallEndingAt(std::uint64_t address) const;
  // The address right after each call of the function in .text.
  std::vector<std::uint64_t> PointsAfterCallsOf(std::string_view function) const;

 private:
  struct Instruction {
    std::uint64_t address;
    std::string text;  // the mnemonic and its operands
  };

  bool IsCall(std::string_view text) const;

  std::uint64_t image_base_ = 0;
  // The mnemonics of the instructions that call a function, on the file's architecture.
  std::vector<std::string_view> call_mnemonics_;
  // The instructions of .text by the address right after each.
  std::map<std::uint64_t, Instruction> instructions_;
};
