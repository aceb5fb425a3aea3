// resembed: writes the C++ source that carries Linarr's resources into a
// native build of the library. It runs on the build machine (host compiler).
//
//   resembed SCRIPT.rc OUT.cpp
//
// The script is read whole with the native stand-in's own reader
// (platform/resourcescript.cpp), so that a script the stand-in could not
// read stops the build. The source defines the LinarrNativeResourceTable of
// resources/nativeresources.h under its symbol name, with default visibility
// so that the stand-in finds it with dlsym: the script's text, the text of
// every file it includes and the bytes of every file that a statement
// "ID CURSOR "FILE"" or "ID BITMAP "FILE"" names, each read from the script's
// directory. A script that cannot be read, a missing file or a bad argument
// stops the tool with a message and a nonzero exit.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../platform/resourcescript.h"

namespace {

// One file the script names or includes.
struct EmbeddedFile {
  std::string type;  // "CURSOR" or "BITMAP"; empty for an included file
  int id;
  std::string name;  // as the script spells it
  std::string bytes;
};

[[noreturn]] void Die(const std::string &message) {
  std::cerr << "resembed: " << message << "\n";
  std::exit(1);
}

// Returns a whole file's bytes, or nothing when it cannot be opened.
std::optional<std::string> ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Returns a whole file's bytes, dying when it cannot be read.
std::string ReadFileOrDie(const std::string &path) {
  std::optional<std::string> bytes = ReadFile(path);
  if (!bytes) Die(path + ": cannot open");
  return *bytes;
}

// The directory part of a path, with its slash ("" for none).
std::string DirectoryOf(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Reads the script with the stand-in's reader. Sets `included` to the files
// it includes, in the order first read, and returns the files it names.
std::vector<EmbeddedFile> ReadScript(const std::string &scriptPath, const std::string &script,
                                     std::vector<EmbeddedFile> &included) {
  standin::IncludeReader reader = [&](const std::string &name) -> std::optional<std::string> {
    for (const EmbeddedFile &file : included)
      if (file.name == name) return file.bytes;
    std::optional<std::string> text = ReadFile(DirectoryOf(scriptPath) + name);
    if (text && text->find('\0') != std::string::npos) Die(name + ": holds a NUL byte");
    if (text) included.push_back(EmbeddedFile{"", 0, name, *text});
    return text;
  };
  standin::ResourceScript read;
  try {
    read = standin::ParseResourceScript(script, reader);
  } catch (const std::runtime_error &error) {
    Die(scriptPath + ": " + error.what());
  }
  std::vector<EmbeddedFile> files;
  for (const standin::ResourceFileStatement &statement : read.files)
    files.push_back(EmbeddedFile{statement.type, statement.id, statement.file,
                                 ReadFileOrDie(DirectoryOf(scriptPath) + statement.file)});
  return files;
}

// Writes bytes as a C string literal, one literal piece per text line.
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

// Writes the texts of the included files and their table.
void WriteIncludedFiles(std::ostream &out, const std::vector<EmbeddedFile> &included) {
  for (size_t i = 0; i < included.size(); i++) {
    out << "\n// " << included[i].name << "\nconst char kIncluded" << i << "[] =\n";
    WriteStringLiteral(out, included[i].bytes);
    out << ";\n";
  }
  out << "\nconst LinarrNativeIncludedFile kIncludes[] = {\n";
  for (size_t i = 0; i < included.size(); i++) {
    out << "    {";
    WriteStringLiteral(out, included[i].name);
    out << ", kIncluded" << i << ", sizeof kIncluded" << i << " - 1},\n";
  }
  if (included.empty()) out << "    {nullptr, nullptr, 0},\n";
  out << "};\n";
}

// Writes the whole generated source.
void WriteSource(std::ostream &out, const std::string &scriptPath, const std::string &script,
                 const std::vector<EmbeddedFile> &included, const std::vector<EmbeddedFile> &files) {
  out << "// Written by tools/resembed from " << scriptPath << "; do not edit.\n"
      << "#include \"nativeresources.h\"\n\nnamespace {\n\nconst char kScript[] =\n";
  WriteStringLiteral(out, script);
  out << ";\n";
  WriteIncludedFiles(out, included);
  for (const EmbeddedFile &file : files) {
    out << "\n// " << file.name << "\nconst unsigned char k" << file.type << file.id << "[] = {";
    WriteByteArray(out, file.bytes);
    out << "};\n";
  }
  out << "\nconst LinarrNativeResource kItems[] = {\n";
  for (const EmbeddedFile &file : files)
    out << "    {\"" << file.type << "\", " << file.id << ", k" << file.type << file.id << ", sizeof k"
        << file.type << file.id << "},\n";
  if (files.empty()) out << "    {\"\", 0, nullptr, 0},\n";
  out << "};\n\n}  // namespace\n\n"
      << "extern \"C\" __attribute__((visibility(\"default\"), used)) const LinarrNativeResourceTable\n"
      << "    linarrNativeResources __asm__(LINARR_NATIVE_RESOURCES_SYMBOL) = {\n"
      << "        kScript, sizeof kScript - 1, kItems, " << files.size() << ", kIncludes, " << included.size()
      << "};\n";
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: resembed SCRIPT.rc OUT.cpp\n";
    return 2;
  }
  std::string scriptPath = argv[1], script = ReadFileOrDie(scriptPath);
  if (script.find('\0') != std::string::npos) Die(scriptPath + ": holds a NUL byte");
  std::vector<EmbeddedFile> included;
  std::vector<EmbeddedFile> files = ReadScript(scriptPath, script, included);
  std::ostringstream source;
  WriteSource(source, scriptPath, script, included, files);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << source.str();
  if (!out) Die(std::string(argv[2]) + ": cannot write");
  return 0;
}
