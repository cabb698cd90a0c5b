// The program's file as objdump lists it: the base address its headers state for the image,
// and the instructions of its code.
#include "tests/code_listing.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

constexpr std::string_view kSectionLead = "Disassembly of section ";
constexpr std::string_view kCodeSection = ".text";
constexpr std::string_view kFormatLead = "file format ";

// The instructions that call a function and leave the point after them as the return address,
// by the architecture of objdump's file format: RISC-V's "call" is the pair of an auipc and a
// jalr, listed as two instructions, of which the jalr ends the call.
struct CallInstructions {
  std::string_view format_prefix;
  std::vector<std::string_view> mnemonics;
};

const CallInstructions kCallInstructions[] = {
    {"elf64-x86-64", {"call", "callq"}},
    {"elf32-i386", {"call", "calll"}},
    {"pei-x86-64", {"call", "callq"}},
    {"pei-i386", {"call", "calll"}},
    {"elf64-littleaarch64", {"bl", "blr"}},
    {"elf32-littlearm", {"bl", "blx"}},
    {"elf64-powerpc", {"bl", "bla", "bctrl", "blrl"}},
    {"elf64-s390", {"brasl", "bras", "basr"}},
    {"elf64-littleriscv", {"jal", "jalr", "call"}},
};

// "combperm:     file format elf64-littleaarch64" at the head of the listing.
void ReadFormat(std::string_view line, std::vector<std::string_view>& mnemonics) {
  const std::size_t lead = line.find(kFormatLead);
  if (lead == std::string_view::npos) return;
  const std::string_view format = line.substr(lead + kFormatLead.size());
  for (const CallInstructions& calls : kCallInstructions) {
    if (format.starts_with(calls.format_prefix)) mnemonics = calls.mnemonics;
  }
}

bool ReadHex(std::string_view text, std::uint64_t& value) {
  if (text.starts_with("0x")) text.remove_prefix(2);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc() && end != text.data();
}

// "    LOAD off    0x0000000000004000 vaddr 0x0000000000004000 paddr ..." in an ELF listing.
bool ReadLoadedSegment(std::string_view line, std::uint64_t& address) {
  const std::size_t vaddr = line.find(" vaddr ");
  if (line.find_first_not_of(' ') != line.find("LOAD off") || vaddr == std::string_view::npos) {
    return false;
  }
  return ReadHex(line.substr(vaddr + 7), address);
}

// "ImageBase\t\t0000000140000000" in a PE listing.
bool ReadImageBase(std::string_view line, std::uint64_t& address) {
  constexpr std::string_view kLead = "ImageBase";
  if (!line.starts_with(kLead)) return false;
  line.remove_prefix(kLead.size());
  line.remove_prefix(std::min(line.find_first_not_of('\t'), line.size()));
  return ReadHex(line, address);
}

// "    48f5:\te8 b6 1d 00 00       \tcall   66b0 <RaiseIntOverflow()>": the address, the
// count of its bytes and the mnemonic with its operands. Some architectures list the bytes in
// groups of an instruction word ("94000821" on arm64, "f001 fbdb" on Thumb), so the count is
// of hex digits, two for each byte. LLVM's objdump has a blank after the colon in place of the
// tab, and "callq" for "call".
bool ReadInstruction(std::string_view line, std::uint64_t& address, std::uint64_t& length,
                     std::string& text) {
  std::size_t colon = line.find(":\t");
  if (colon == std::string_view::npos) colon = line.find(": ");
  const std::size_t bytes_end = line.find('\t', colon + 2);
  if (colon == std::string_view::npos || bytes_end == std::string_view::npos ||
      !ReadHex(line.substr(line.find_first_not_of(' ')), address)) {
    return false;
  }
  const std::string_view bytes = line.substr(colon + 2, bytes_end - colon - 2);
  length =
      static_cast<std::uint64_t>(std::ranges::count_if(
          bytes, [](char digit) { return std::isxdigit(static_cast<unsigned char>(digit)); })) /
      2;
  text = line.substr(bytes_end + 1);
  return length > 0;
}

// The name between the angle brackets of "call   66b0 <RaiseIntOverflow()>". On POWER a call
// within the program enters after the function's first instructions, which set up its table of
// contents: "bl 3d58 <RaiseIntOverflow()+0x8>" calls the function too.
std::string CalledFunction(std::string_view text) {
  const std::size_t open = text.find('<');
  const std::size_t close = text.rfind('>');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return "";
  std::string_view name = text.substr(open + 1, close - open - 1);
  const std::size_t offset = name.rfind("+0x");
  if (offset != std::string_view::npos &&
      name.find_first_of("()", offset) == std::string_view::npos) {
    name = name.substr(0, offset);
  }
  return std::string(name);
}

std::string_view Mnemonic(std::string_view text) {
  return text.substr(0, std::min(text.find_first_of(" \t"), text.size()));
}

std::string InHex(std::uint64_t value) {
  std::ostringstream text;
  text << "0x" << std::hex << value;
  return text.str();
}

}  // namespace

CodeListing::CodeListing(const std::string& path) {
  std::ifstream listing(path);
  std::string line;
  std::string section;
  std::uint64_t lowest_segment = std::numeric_limits<std::uint64_t>::max();
  bool is_pe = false;
  while (std::getline(listing, line)) {
    std::uint64_t address = 0;
    std::uint64_t length = 0;
    std::string text;
    if (section.empty() && call_mnemonics_.empty()) ReadFormat(line, call_mnemonics_);
    if (line.starts_with(kSectionLead)) {
      section = line.substr(kSectionLead.size(), line.size() - kSectionLead.size() - 1);
    } else if (section.empty() && ReadImageBase(line, address)) {
      image_base_ = address;
      is_pe = true;
    } else if (section.empty() && ReadLoadedSegment(line, address)) {
      lowest_segment = std::min(lowest_segment, address);
    } else if (section == kCodeSection && ReadInstruction(line, address, length, text)) {
      instructions_[address + length] = {address, text};
    }
  }
  if (!is_pe) image_base_ = lowest_segment;
}

bool CodeListing::IsCall(std::string_view text) const {
  return std::ranges::find(call_mnemonics_, Mnemonic(text)) != call_mnemonics_.end();
}

std::string CodeListing::CallEndingAt(std::uint64_t address) const {
  const auto found = instructions_.find(address);
  if (found == instructions_.end()) return "no instruction of .text ends at " + InHex(address);
  const Instruction& instruction = found->second;
  if (!IsCall(instruction.text)) {
    return "\"" + instruction.text + "\" at " + InHex(instruction.address) + " is no call";
  }
  return CalledFunction(instruction.text);
}

std::vector<std::uint64_t> CodeListing::PointsAfterCallsOf(std::string_view function) const {
  std::vector<std::uint64_t> points;
  for (const auto& [end, instruction] : instructions_) {
    if (IsCall(instruction.text) && CalledFunction(instruction.text) == function) {
      points.push_back(end);
    }
  }
  return points;
}
