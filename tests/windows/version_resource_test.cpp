// The version of the Windows program as Windows reads it from the file for its properties.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "tests/windows/windows_process.h"

namespace {

// Turns each char into one wchar_t without any code page, which is right only for ASCII text.
std::wstring Widened(const char* text) { return std::wstring(text, text + strlen(text)); }

// Loads the version block once and looks values up in it. VerQueryValueW gives pointers into
// data_, so both getters return copies that outlive the object.
class VersionResource {
 public:
  explicit VersionResource(const std::wstring& program) {
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &unused);
    data_.resize(size);
    // A missing resource and a failed load both leave data_ empty, the one state Found() tests.
    if (size == 0 || !GetFileVersionInfoW(program.c_str(), 0, size, data_.data())) data_.clear();
  }

  bool Found() const { return !data_.empty(); }

  // Gives all zeros when the block is missing or too short, so the test's check of the signature
  // fails.
  VS_FIXEDFILEINFO Fixed() const {
    void* value = nullptr;
    UINT length = 0;
    if (!Query(L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return {};
    return *static_cast<const VS_FIXEDFILEINFO*>(value);
  }

  // A string of the first language the resource names, as Explorer shows it.
  std::wstring String(const std::wstring& name) const {
    void* value = nullptr;
    UINT length = 0;
    // One translation is two WORDs, a language and a code page, hence at least 4 bytes.
    if (!Query(L"\\VarFileInfo\\Translation", &value, &length) || length < 4) return L"";
    const WORD* translation = static_cast<const WORD*>(value);
    wchar_t block[16];
    // The string table is named by both as eight hexadecimal digits: 0x0409 and 0x04B0 give
    // "040904b0".
    swprintf(block, 16, L"%04x%04x", translation[0], translation[1]);
    if (!Query(L"\\StringFileInfo\\" + std::wstring(block) + L"\\" + name, &value, &length)) {
      return L"";
    }
    // Reads up to the closing zero; the length is not used.
    return std::wstring(static_cast<const wchar_t*>(value));
  }

 private:
  bool Query(const std::wstring& path, void** value, UINT* length) const {
    return VerQueryValueW(data_.data(), path.c_str(), value, length) != 0;
  }

  std::vector<unsigned char> data_;
};

TEST(WindowsVersionResource, CarriesTheProjectsVersionNameDescriptionAndCopyright) {
  const VersionResource resource(WindowsProgramPath());
  ASSERT_TRUE(resource.Found()) << "combperm.exe has no version resource";

  const VS_FIXEDFILEINFO fixed = resource.Fixed();
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  // MAKELONG takes the low word first, so version 1.2.3 gives 0x00010002 here and 0x00030000 for
  // the low half.
  const DWORD high = MAKELONG(COMBPERM_VERSION_MINOR, COMBPERM_VERSION_MAJOR);
  const DWORD low = MAKELONG(0, COMBPERM_VERSION_PATCH);
  EXPECT_EQ(fixed.dwFileVersionMS, high);
  EXPECT_EQ(fixed.dwFileVersionLS, low);
  EXPECT_EQ(fixed.dwProductVersionMS, high);
  EXPECT_EQ(fixed.dwProductVersionLS, low);
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));

  // The file and product versions are both expected to be the full version text, and the name must
  // stay the same as that of the built file.
  const struct {
    const wchar_t* name;
    std::wstring value;
  } kStrings[] = {
      {L"FileVersion", Widened(COMBPERM_VERSION)},
      {L"ProductVersion", Widened(COMBPERM_VERSION)},
      {L"ProductName", L"combperm"},
      {L"FileDescription", Widened(COMBPERM_DESCRIPTION)},
      {L"LegalCopyright", Widened(COMBPERM_COPYRIGHT)},
      {L"OriginalFilename", L"combperm.exe"},
  };
  for (const auto& string : kStrings) {
    EXPECT_EQ(resource.String(string.name), string.value) << std::wstring(string.name);
  }
}

}  // namespace
