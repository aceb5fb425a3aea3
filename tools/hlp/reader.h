// Reading a Windows 3.1 help file back: its internal files, title and
// contents topic, the context names and numbers, and the topics with their
// titles and text. The reader checks the links between topic records as it
// goes, so a file it accepts is one whose records a viewer can follow.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "format.h"

namespace hlp {

// One topic as the file holds it.
struct HelpTopic {
  std::uint32_t pos = 0;                // TOPICPOS of its header record
  std::uint32_t offset = 0;             // TOPICOFFSET of its header record
  std::string title;                    // from the header record
  std::uint32_t nonScroll = kNone;      // TOPICPOS of its non-scrolling region
  std::uint32_t scroll = kNone;         // TOPICPOS of its scrolling region
  std::vector<std::uint32_t> textPos;   // TOPICPOS of each text record
  std::vector<std::string> paragraphs;  // the text of each text record, formatting dropped
};

struct HelpFile {
  std::map<std::string, std::size_t> files;  // internal file name -> offset of its FILEHEADER
  std::uint16_t version = 0;                 // |SYSTEM Minor: 21 for Windows 3.1 files
  std::string title;
  std::uint32_t contents = kNone;  // TOPICOFFSET of the contents topic
  std::vector<HelpTopic> topics;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> contextMap;  // |CTXOMAP: number, offset
  std::map<std::uint32_t, std::uint32_t> contexts;                  // |CONTEXT: name hash -> offset
  std::map<std::uint32_t, std::string> titles;                      // |TTLBTREE: offset -> title
};

// Reads a whole help file; throws FormatError for anything it cannot follow.
HelpFile ReadHelpFile(const Bytes &file);

// The topic whose header stands at offset, or null.
const HelpTopic *TopicAt(const HelpFile &help, std::uint32_t offset);

// The topic a context number or a context name opens, or null.
const HelpTopic *TopicForContext(const HelpFile &help, std::uint32_t number);
const HelpTopic *TopicForName(const HelpFile &help, const std::string &name);

}  // namespace hlp
