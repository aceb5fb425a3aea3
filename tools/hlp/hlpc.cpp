// hlpc: the help compiler of the build.
//
//   hlpc SOURCE OUTPUT    writes the help file for SOURCE (see source.h)
//   hlpc --list SOURCE    prints "contents TITLE" for the contents topic and
//                         "NUMBER TITLE" for every context number
//   hlpc --dump FILE      prints what a help file holds, as the reader sees it
//
// Exits 0 on success, 1 with a message on standard error otherwise.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "reader.h"
#include "source.h"
#include "writer.h"

namespace {

// Returns the whole content of a file; throws when it cannot be read.
std::string ReadWholeFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw hlp::FormatError("cannot open " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Writes bytes to path through a temporary file, so that a failed run never
// leaves half a help file behind.
void WriteWholeFile(const std::string &path, const hlp::Bytes &bytes) {
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw hlp::FormatError("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) throw hlp::FormatError("cannot rename to " + path);
}

// Prints the contents topic and every context number with its title.
void List(const hlp::Document &document) {
  std::cout << "contents " << document.topics[0].title << "\n";
  for (const hlp::Topic &topic : document.topics)
    for (std::uint32_t number : topic.contexts) std::cout << number << " " << topic.title << "\n";
}

// Prints everything the reader found in a help file.
void Dump(const hlp::HelpFile &help) {
  std::cout << "title \"" << help.title << "\" version " << help.version << " contents " << help.contents
            << "\n";
  for (const auto &[name, offset] : help.files) std::cout << "file " << name << " at " << offset << "\n";
  for (const hlp::HelpTopic &topic : help.topics) {
    std::cout << "topic offset " << topic.offset << " pos " << topic.pos << " \"" << topic.title << "\"\n";
    for (const std::string &paragraph : topic.paragraphs) std::cout << "  | " << paragraph << "\n";
  }
  for (const auto &[number, offset] : help.contextMap)
    std::cout << "context " << number << " -> " << offset << "\n";
  for (const auto &[hash, offset] : help.contexts) std::cout << "hash " << hash << " -> " << offset << "\n";
  for (const auto &[offset, title] : help.titles) std::cout << "title " << offset << " \"" << title << "\"\n";
}

// Returns the bytes of a string.
hlp::Bytes AsBytes(const std::string &text) { return hlp::Bytes(text.begin(), text.end()); }

// Runs the mode the arguments ask for; returns the exit status.
int Run(int argc, char **argv) {
  std::string first = argc > 1 ? argv[1] : "";
  if (argc == 3 && first == "--list") {
    List(hlp::ParseDocument(ReadWholeFile(argv[2]), argv[2]));
  } else if (argc == 3 && first == "--dump") {
    Dump(hlp::ReadHelpFile(AsBytes(ReadWholeFile(argv[2]))));
  } else if (argc == 3 && first.compare(0, 2, "--") != 0) {
    hlp::Document document = hlp::ParseDocument(ReadWholeFile(argv[1]), argv[1]);
    WriteWholeFile(argv[2], hlp::WriteHelpFile(document));
  } else {
    std::cerr << "usage: hlpc SOURCE OUTPUT | hlpc --list SOURCE | hlpc --dump FILE\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception &error) {
    std::cerr << "hlpc: " << error.what() << "\n";
    return 1;
  }
}
