// The Windows module's version resource, read back from the built DLL the way Explorer and
// installers read it.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bundle_fixture.h"
#include "host/bundle_layout.h"

namespace {

using riser::hosttest::bundlePath;

// SetUp reads the DLL's version block into data_ once per test, and the tests query that buffer.
// Pointers from VerQueryValueW point into data_ rather than to copies, so data_ must not be
// resized while one is in use.
class VersionResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = riser::host::moduleBinaryPath(bundlePath(), riser::host::BundlePlatform::windowsX64);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(binary_.c_str(), &ignored);
    // A fatal failure in SetUp makes gtest skip the test body, so no test queries an empty buffer.
    // A size of 0 is how the API reports failure.
    ASSERT_GT(size, 0u) << "no version resource in " << binary_.string() << " (error " << ::GetLastError() << ")";
    data_.resize(size);
    ASSERT_TRUE(::GetFileVersionInfoW(binary_.c_str(), 0, size, data_.data()));
  }

  // A string of the U.S. English, Unicode string table; "<missing>" when there is none.
  std::wstring stringValue(const wchar_t* name) {
    // The table's key is the language and the code page in hex: 0409 is U.S. English and 04B0 is
    // 1200, UTF-16. These are the same two numbers the Translation test checks.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(data_.data(), key.c_str(), &value, &length) || value == nullptr) return L"<missing>";
    return static_cast<const wchar_t*>(value);
  }

  std::filesystem::path binary_;
  std::vector<unsigned char> data_;
};

TEST_F(VersionResourceTest, FixedPartGivesVersion110AsADll) {
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(data_.data(), L"\\", &value, &length));
  // The length is checked before the cast, since a shorter block would let the field reads below
  // run past the value.
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // 1,1,0,0: the major and minor numbers in the high word, patch and build in the low one.
  EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 1u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, (1u << 16) | 1u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
  // A flag bit counts only where the mask marks it as valid, so the two are combined before the
  // comparison.
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "no debug, pre-release or patched flags";
}

TEST_F(VersionResourceTest, StringTableIsUsEnglishUnicode) {
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(data_.data(), L"\\VarFileInfo\\Translation", &value, &length));
  // Four bytes are one language and code page pair of two WORDs. Only the first pair is read.
  ASSERT_GE(length, 4u);
  const auto* translation = static_cast<const WORD*>(value);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1200);
}

TEST_F(VersionResourceTest, EveryStringNamesTheProduct) {
  struct Expected {
    const wchar_t* name;
    const wchar_t* value;
  };
  const Expected expected[] = {
      {L"CompanyName", L"Velkor Audio"},
      {L"ProductName", L"Velkor Ascentra 1.1"},
      {L"FileVersion", L"1.1.0"},
      {L"ProductVersion", L"1.1.0"},
      {L"FileDescription", L"Velkor Ascentra 1.1 - VST 3 riser instrument"},
      {L"LegalCopyright", L"Copyright (C) Velkor Audio. Licensed under GPL-3.0-or-later."},
      {L"OriginalFilename", L"Velkor Ascentra 1.1.vst3"},
      {L"InternalName", L"VelkorAscentra_1_1.vst3"},
  };
  // stringValue returns a std::wstring, so this compares characters rather than pointers, and a
  // missing entry shows up as "<missing>" in the failure text.
  for (const Expected& e : expected) {
    EXPECT_EQ(stringValue(e.name), e.value) << std::filesystem::path(e.name).string();
  }
  EXPECT_EQ(stringValue(L"OriginalFilename"), binary_.filename().wstring()) << "the DLL was renamed";
}

// The name in the DLL's export directory, which the module-definition file sets.
std::string exportDirectoryName(HMODULE module) {
  // An HMODULE is the address the image is mapped at, so the headers can be read straight from it.
  // The walk goes from the DOS header through e_lfanew to the NT headers, then through the data
  // directory to the export directory. It gives an empty string when a signature doesn't match or
  // there is no export directory.
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return {};
  // The 64-bit header layout is fixed here because the fixture picks the windowsX64 binary; in a
  // 32-bit image the data directory sits at another offset.
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return {};
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (entry.VirtualAddress == 0) return {};
  // Directory entries hold addresses relative to the image base. Adding them to base is right only
  // for an image mapped by section, not for the file's raw bytes.
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  return reinterpret_cast<const char*>(base + exports->Name);
}

TEST_F(VersionResourceTest, InternalNameIsTheLibraryNameTheDllExportsUnder) {
  // This flag maps the DLL as an image without running DllMain or loading its imports, which is
  // all that reading the headers needs.
  HMODULE module = ::LoadLibraryExW(binary_.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(module, nullptr) << "error " << ::GetLastError();
  // The name is copied into a std::string before FreeLibrary, after which pointers into the image
  // are no longer valid.
  const std::string exported = exportDirectoryName(module);
  ::FreeLibrary(module);
  EXPECT_EQ(exported, "VelkorAscentra_1_1.vst3");
  EXPECT_EQ(stringValue(L"InternalName"), std::filesystem::path(exported).wstring());
}

}  // namespace
