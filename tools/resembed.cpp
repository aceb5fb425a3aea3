// resembed: writes the C++ source that carries Linarr's resources into a
// native build of the library. It runs on the build machine (host compiler).
//
//   resembed SCRIPT.rc OUT.cpp
//
// The source defines the LinarrNativeResourceTable of resources/
// nativeresources.h under its symbol name, with default visibility so that
// the stand-in finds it with dlsym: the script's text, then the bytes of every
// file that a statement "ID CURSOR "FILE"" or "ID BITMAP "FILE"" names, read
// from the script's directory, in script order. A statement naming a missing
// file, a repeated type and id, or a bad argument stops the tool with a
// message and a nonzero exit.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One resource file the script names.
struct ResourceFile {
  std::string type;  // "CURSOR" or "BITMAP"
  int id;
  std::string path;
  std::string bytes;
};

[[noreturn]] void Die(const std::string &message) {
  std::cerr << "resembed: " << message << "\n";
  std::exit(1);
}

// Returns a whole file's bytes, dying when it cannot be read.
std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Die(path + ": cannot open");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The directory part of a path, with its slash ("" for none).
std::string DirectoryOf(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Finds the resource-file statements of the script, one a line, and reads
// their files.
std::vector<ResourceFile> FindResourceFiles(const std::string &scriptPath, const std::string &script) {
  static const std::regex statement(R"re(^\s*([0-9]+)\s+(CURSOR|BITMAP)\s+"([^"]+)"\s*$)re");
  std::vector<ResourceFile> files;
  std::set<std::pair<std::string, int>> seen;
  std::istringstream lines(script);
  std::string line;
  for (int number = 1; std::getline(lines, line); number++) {
    std::smatch match;
    if (!std::regex_match(line, match, statement)) continue;
    ResourceFile file{match[2], std::stoi(match[1]), DirectoryOf(scriptPath) + match[3].str(), ""};
    if (!seen.insert({file.type, file.id}).second)
      Die(scriptPath + ":" + std::to_string(number) + ": " + file.type + " " + std::to_string(file.id) +
          " appears twice");
    file.bytes = ReadFile(file.path);
    files.push_back(std::move(file));
  }
  return files;
}

// Writes bytes as a C string literal, one literal piece per script line.
void WriteStringLiteral(std::ostream &out, const std::string &text) {
  out << "    \"";
  for (size_t i = 0; i < text.size(); i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\' || c == '"' || c == '?') {
      out << '\\' << c;
    } else if (c == '\n') {
      out << "\\n" << (i + 1 < text.size() ? "\"\n    \"" : "");
    } else if (c < 0x20 || c >= 0x7f) {
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out << octal;
    } else {
      out << c;
    }
  }
  out << "\"";
}

// Writes bytes as the initialiser of an unsigned char array.
void WriteByteArray(std::ostream &out, const std::string &bytes) {
  for (size_t i = 0; i < bytes.size(); i++) {
    out << (i % 16 ? " " : "\n    ") << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ",";
  }
  out << "\n";
}

// Writes the whole generated source.
void WriteSource(std::ostream &out, const std::string &scriptPath, const std::string &script,
                 const std::vector<ResourceFile> &files) {
  out << "// Written by tools/resembed from " << scriptPath << "; do not edit.\n"
      << "#include \"nativeresources.h\"\n\nnamespace {\n\nconst char kScript[] =\n";
  WriteStringLiteral(out, script);
  out << ";\n";
  for (const ResourceFile &file : files) {
    out << "\n// " << file.path << "\nconst unsigned char k" << file.type << file.id << "[] = {";
    WriteByteArray(out, file.bytes);
    out << "};\n";
  }
  out << "\nconst LinarrNativeResource kItems[] = {\n";
  for (const ResourceFile &file : files)
    out << "    {\"" << file.type << "\", " << file.id << ", k" << file.type << file.id << ", sizeof k"
        << file.type << file.id << "},\n";
  if (files.empty()) out << "    {\"\", 0, nullptr, 0},\n";
  out << "};\n\n}  // namespace\n\n"
      << "extern \"C\" __attribute__((visibility(\"default\"), used)) const LinarrNativeResourceTable\n"
      << "    linarrNativeResources __asm__(LINARR_NATIVE_RESOURCES_SYMBOL) = {\n"
      << "        kScript, sizeof kScript - 1, kItems, " << files.size() << "};\n";
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: resembed SCRIPT.rc OUT.cpp\n";
    return 2;
  }
  std::string scriptPath = argv[1], script = ReadFile(scriptPath);
  if (script.find('\0') != std::string::npos) Die(scriptPath + ": holds a NUL byte");
  std::vector<ResourceFile> files = FindResourceFiles(scriptPath, script);
  std::ostringstream source;
  WriteSource(source, scriptPath, script, files);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << source.str();
  if (!out) Die(std::string(argv[2]) + ": cannot write");
  return 0;
}
