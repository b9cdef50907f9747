/*
 * Writes small shell scripts that record how they were started, and prepares the environment that
 * leads to them. A test writes a stub, lets the code start it, then reads the records back with
 * readText and lines. Each run overwrites the records of the one before, whichever stub ran.
 */
#include "support/stub_programs.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace riser::test {

StubPrograms::StubPrograms() { std::filesystem::create_directory(bin()); }

void StubPrograms::write(const char* name, const std::string& body) const {
  const std::filesystem::path script = bin() / name;
  // Only absolute paths: the stubs run with PATH pointing at this folder alone.
  std::ofstream(script) << "#!/bin/sh\n"
                        << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << file("args").string() << "'\n"
                        << "/usr/bin/env > '" << file("env").string() << "'\n"
                        << "printf '%s' $$ > '" << file("pid").string() << "'\n"
                        << body << "\n";
  // The temporary stream above has closed by now, so the script is complete before it becomes
  // executable.
  chmod(script.c_str(), 0755);
}

const char* const* StubPrograms::environment(const std::vector<std::string>& extra) {
  strings_ = {"PATH=" + bin().string(), "DISPLAY=:77", "HOME=" + temp_.path().string(),
              "LD_LIBRARY_PATH=/opt/host/lib", "LD_PRELOAD=/opt/host/lib/hook.so"};
  strings_.insert(strings_.end(), extra.begin(), extra.end());
  pointers_.clear();
  // Pointers are taken only once strings_ is final, since growing it could move the text. The
  // result holds until the next call or the end of this object.
  for (const std::string& s : strings_) pointers_.push_back(s.c_str());
  pointers_.push_back(nullptr);
  return pointers_.data();
}

StubPath::StubPath() {
  const char* old = getenv("PATH");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  old_ = old != nullptr ? old : "";
  setenv("PATH", bin().c_str(), 1);
}

StubPath::~StubPath() { setenv("PATH", old_.c_str(), 1); }

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A final newline adds no empty entry: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

}  // namespace riser::test
