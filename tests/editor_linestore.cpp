// The gap buffer that holds a buffer's lines, checked against a plain vector
// over a long run of edits at wandering places.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>

#include "editor/linestore.h"

namespace {

// Returns the store's lines in order.
std::vector<std::string> Contents(const editor::LineStore &store) {
  std::vector<std::string> lines;
  for (size_t k = 0; k < store.size(); k++) lines.emplace_back(store.at(k));
  return lines;
}

TEST(EditorLineStore, EditsAnywhereMatchAPlainVector) {
  std::mt19937 random(20240601);
  editor::LineStore store;
  std::vector<std::string> model;
  std::deque<std::string> texts;  // what the store's views show
  for (int step = 0; step < 5000; step++) {
    size_t place = model.empty() ? 0 : random() % (model.size() + 1);
    switch (random() % 4) {
      case 0:
      case 1: {
        const std::string &line = texts.emplace_back("line " + std::to_string(step));
        store.insert(place, line);
        model.insert(model.begin() + static_cast<long>(place), line);
        break;
      }
      case 2: {
        size_t count = place == model.size() ? 0 : random() % std::min<size_t>(5, model.size() - place);
        store.erase(place, count);
        model.erase(model.begin() + static_cast<long>(place),
                    model.begin() + static_cast<long>(place + count));
        break;
      }
      default:
        if (!model.empty()) {
          size_t line = random() % model.size();
          model[line] += "+";
          store.set(line, texts.emplace_back(model[line]));
        }
    }
    ASSERT_EQ(store.size(), model.size()) << "step " << step;
  }
  EXPECT_EQ(Contents(store), model);
}

TEST(EditorLineStore, AssignedLinesCanBeEditedAnywhere) {
  editor::LineStore store;
  store.assign({{"a"}, {"b"}, {"c"}, {"d"}});
  store.erase(1, 2);
  EXPECT_EQ(Contents(store), (std::vector<std::string>{"a", "d"}));
  store.assign({{"a"}, {"b"}});
  store.insert(1, "x");
  EXPECT_EQ(Contents(store), (std::vector<std::string>{"a", "x", "b"}));
}

TEST(EditorLineStore, OutOfRangeUseThrows) {
  editor::LineStore store;
  store.assign({{"a"}, {"b"}});
  // The bad positions are read at run time: with them as constants, an
  // optimising compiler follows the inlined call past its range check and
  // rejects the test itself for the out-of-bounds access it is about.
  volatile size_t pastTheEnd = 2;
  size_t past = pastTheEnd;
  EXPECT_THROW(store.at(past), std::out_of_range);
  EXPECT_THROW(store.insert(past + 1, "c"), std::out_of_range);
  EXPECT_THROW(store.erase(past - 1, past), std::out_of_range);
  store.erase(0, 2);
  EXPECT_EQ(store.size(), 0u);
}

}  // namespace
