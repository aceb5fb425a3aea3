// The card cursors 103 to 107 and the card tray bitmap, read back from the
// files the build generated: their formats, and the drawing the busy cursor
// shows as the cards rise one after another.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// A cursor pixel: what the AND and XOR masks make of the screen under it.
enum class Pixel { Transparent, Black, White, Inverted };

constexpr int kSize = 32;
using Picture = std::array<std::array<Pixel, kSize>, kSize>;  // [row][column]

// One cursor file, decoded.
struct Cursor {
  int width = 0, height = 0, hotX = -1, hotY = -1;
  int colours = 0, bitsPerPixel = 0, planes = 0, headerHeight = 0;
  uint32_t palette[2] = {};
  Picture pixels{};
};

std::vector<uint8_t> ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Little16(const std::vector<uint8_t> &b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
uint32_t Little32(const std::vector<uint8_t> &b, size_t at) {
  return Little16(b, at) | Little16(b, at + 2) << 16;
}

// Whether bit (x, y) of a bottom-up 32 x 32 mask starting at `mask` is set.
bool MaskBit(const std::vector<uint8_t> &b, size_t mask, int x, int y) {
  size_t row = mask + static_cast<size_t>(kSize - 1 - y) * 4;
  return b.at(row + x / 8) & (0x80 >> (x % 8));
}

// Reads a .cur file with one 1-bit image; fails the test on a bad layout.
Cursor ReadCursor(int id) {
  std::vector<uint8_t> b =
      ReadBytes(std::string(LINARR_RESOURCE_DIR) + "/cards" + std::to_string(id) + ".cur");
  Cursor cursor;
  if (b.size() < 22) {
    ADD_FAILURE() << "cursor " << id << ": too short";
    return cursor;
  }
  EXPECT_EQ(Little16(b, 0), 0u);
  EXPECT_EQ(Little16(b, 2), 2u) << "a cursor directory";
  EXPECT_EQ(Little16(b, 4), 1u) << "one image";
  cursor.width = b[6], cursor.height = b[7], cursor.colours = b[8];
  cursor.hotX = static_cast<int>(Little16(b, 10)), cursor.hotY = static_cast<int>(Little16(b, 12));
  size_t image = Little32(b, 18);
  EXPECT_EQ(Little32(b, 14), b.size() - image) << "the image runs to the end of the file";
  EXPECT_EQ(Little32(b, image), 40u) << "BITMAPINFOHEADER";
  EXPECT_EQ(Little32(b, image + 4), static_cast<uint32_t>(cursor.width));
  cursor.headerHeight = static_cast<int>(Little32(b, image + 8));
  cursor.planes = static_cast<int>(Little16(b, image + 12));
  cursor.bitsPerPixel = static_cast<int>(Little16(b, image + 14));
  EXPECT_EQ(Little32(b, image + 16), 0u) << "uncompressed";
  cursor.palette[0] = Little32(b, image + 40) & 0xFFFFFF;
  cursor.palette[1] = Little32(b, image + 44) & 0xFFFFFF;
  size_t xorMask = image + 48, andMask = xorMask + kSize * 4;
  EXPECT_EQ(b.size(), andMask + kSize * 4);
  if (b.size() < andMask + kSize * 4) return cursor;
  for (int y = 0; y < kSize; y++)
    for (int x = 0; x < kSize; x++) {
      bool andBit = MaskBit(b, andMask, x, y), xorBit = MaskBit(b, xorMask, x, y);
      cursor.pixels[y][x] =
          andBit ? (xorBit ? Pixel::Inverted : Pixel::Transparent) : (xorBit ? Pixel::White : Pixel::Black);
    }
  return cursor;
}

// The five cursors, read once.
const std::map<int, Cursor> &Cursors() {
  static const std::map<int, Cursor> cursors = [] {
    std::map<int, Cursor> all;
    for (int id = 103; id <= 107; id++) all[id] = ReadCursor(id);
    return all;
  }();
  return cursors;
}

Pixel At(const Cursor &cursor, int x, int y) { return cursor.pixels.at(y).at(x); }

// Where each card stands in each cursor, from the front card to the back one.
struct Card {
  int left, top;
};
const std::map<int, std::array<Card, 5>> kCards = {
    {103, {{{8, 17}, {10, 14}, {12, 11}, {14, 8}, {16, 4}}}},
    {105, {{{8, 17}, {10, 14}, {12, 11}, {14, 4}, {16, 4}}}},
    {104, {{{8, 17}, {10, 14}, {12, 5}, {14, 4}, {16, 4}}}},
    {106, {{{8, 17}, {10, 5}, {12, 5}, {14, 4}, {16, 4}}}},
    {107, {{{8, 5}, {10, 5}, {12, 5}, {14, 4}, {16, 4}}}},
};
constexpr int kCardWidth = 10;

TEST(CardCursor, FormatSizeColoursAndHotspot) {
  for (const auto &[id, cursor] : Cursors()) {
    SCOPED_TRACE("cursor " + std::to_string(id));
    EXPECT_EQ(cursor.width, 32);
    EXPECT_EQ(cursor.height, 32);
    EXPECT_EQ(cursor.headerHeight, 64) << "XOR and AND masks";
    EXPECT_EQ(cursor.planes, 1);
    EXPECT_EQ(cursor.bitsPerPixel, 1);
    EXPECT_EQ(cursor.colours, 2);
    EXPECT_EQ(cursor.palette[0], 0x000000u);
    EXPECT_EQ(cursor.palette[1], 0xFFFFFFu);
    EXPECT_EQ(cursor.hotX, 6);
    EXPECT_EQ(cursor.hotY, 26);
  }
}

TEST(CardCursor, NoPixelInverts) {
  for (const auto &[id, cursor] : Cursors())
    for (int y = 0; y < kSize; y++)
      for (int x = 0; x < kSize; x++)
        EXPECT_NE(At(cursor, x, y), Pixel::Inverted) << "cursor " << id << " at " << x << "," << y;
}

TEST(CardCursor, TopRowsAndTrayRowsAreTheSameInAllFive) {
  const Cursor &first = Cursors().at(103);
  for (const auto &[id, cursor] : Cursors())
    for (int y = 0; y < kSize; y++) {
      if (y > 3 && y < 18) continue;
      EXPECT_EQ(cursor.pixels[y], first.pixels[y]) << "cursor " << id << " row " << y;
    }
  for (int y = 0; y <= 3; y++)
    for (int x = 0; x < kSize; x++) EXPECT_EQ(At(first, x, y), Pixel::Transparent) << x << "," << y;
}

TEST(CardCursor, HotspotIsTheLowerLeftCornerOfTheDrawing) {
  for (const auto &[id, cursor] : Cursors()) {
    EXPECT_EQ(At(cursor, 6, 26), Pixel::Black) << id;
    for (int y = 0; y < kSize; y++)
      for (int x = 0; x < kSize; x++)
        if (x < 6 || y > 26) {
          EXPECT_EQ(At(cursor, x, y), Pixel::Transparent) << id << " at " << x << "," << y;
        }
  }
}

TEST(CardCursor, TrayFrontFaceAndSlantingSide) {
  const Cursor &cursor = Cursors().at(103);  // rows 18 to 31 are shared
  for (int y = 20; y <= 26; y++)
    for (int x = 6; x <= 17; x++) {
      bool outline = y == 20 || y == 26 || x == 6 || x == 17;
      EXPECT_EQ(At(cursor, x, y), outline ? Pixel::Black : Pixel::White) << x << "," << y;
    }
  // The side's lower edge climbs to the right of the face and never drops.
  auto lowest = [&](int x) {
    for (int y = kSize - 1; y >= 0; y--)
      if (At(cursor, x, y) != Pixel::Transparent) return y;
    return -1;
  };
  int last = 17;
  while (last + 1 < kSize && lowest(last + 1) >= 0) last++;
  EXPECT_GT(last, 17) << "a side right of the front face";
  for (int x = 18; x <= last; x++) EXPECT_LE(lowest(x), lowest(x - 1)) << x;
  EXPECT_LT(lowest(last), lowest(17)) << "the side slants up";
  EXPECT_EQ(lowest(17), 26);
}

// A card's top right corner: the top edge meets the right edge at
// (left + 9, top), with the card's white face just inside.
void ExpectTopRightCorner(const Cursor &cursor, const Card &card) {
  int right = card.left + kCardWidth - 1;
  EXPECT_EQ(At(cursor, right, card.top), Pixel::Black);
  EXPECT_EQ(At(cursor, right - 1, card.top), Pixel::Black);
  EXPECT_EQ(At(cursor, right, card.top + 1), Pixel::Black);
  EXPECT_EQ(At(cursor, right - 1, card.top + 1), Pixel::White);
}

TEST(CardCursor, EveryCardStandsWhereItsCursorPutsIt) {
  for (const auto &[id, cards] : kCards)
    for (size_t i = 0; i < cards.size(); i++) {
      SCOPED_TRACE("cursor " + std::to_string(id) + " card " + std::to_string(i + 1) + " from the front");
      ExpectTopRightCorner(Cursors().at(id), cards[i]);
    }
}

// The front card is seen whole above the tray: top edge, both side edges,
// a white face, and nothing above or left of it.
TEST(CardCursor, FrontCardIsWholeDownToTheTray) {
  for (const auto &[id, cards] : kCards) {
    SCOPED_TRACE("cursor " + std::to_string(id));
    const Cursor &cursor = Cursors().at(id);
    Card front = cards[0];
    int right = front.left + kCardWidth - 1;
    for (int y = front.top; y <= 19; y++)
      for (int x = front.left; x <= right; x++) {
        bool edge = y == front.top || x == front.left || x == right;
        EXPECT_EQ(At(cursor, x, y), edge ? Pixel::Black : Pixel::White) << x << "," << y;
      }
    EXPECT_EQ(At(cursor, front.left, front.top - 1), Pixel::Transparent);
    EXPECT_EQ(At(cursor, front.left - 1, front.top), Pixel::Transparent);
  }
}

// Cursor 103: the cards fan out, each card's top edge whole, and each card
// hides the lower left of the card behind it.
TEST(CardCursor, FannedCardsOverlapFrontOverBack) {
  const Cursor &cursor = Cursors().at(103);
  const auto &cards = kCards.at(103);
  for (size_t i = 0; i < cards.size(); i++) {
    SCOPED_TRACE("card " + std::to_string(i + 1) + " from the front");
    const Card &card = cards[i];
    for (int x = card.left; x < card.left + kCardWidth; x++)
      EXPECT_EQ(At(cursor, x, card.top), Pixel::Black) << x;
    EXPECT_EQ(At(cursor, card.left, card.top - 1), Pixel::Transparent);
    EXPECT_EQ(At(cursor, card.left - 1, card.top), Pixel::Transparent);
    EXPECT_EQ(At(cursor, card.left, card.top + 1), Pixel::Black) << "left edge";
    EXPECT_EQ(At(cursor, card.left + 1, card.top + 1), Pixel::White) << "face";
    if (i == 0) continue;
    // Just below the card in front's top edge, this card's left edge column
    // shows the front card's face, not this card's edge.
    const Card &inFront = cards[i - 1];
    EXPECT_EQ(At(cursor, card.left, inFront.top + 1), Pixel::White);
  }
}

// Cursor 107: the front card covers rows 5 to 19 and the cards behind show as
// a staircase of right edges two pixels apart, each ending higher than the
// one in front of it.
TEST(CardCursor, StandingCardsShowAStaircaseOfRightEdges) {
  const Cursor &cursor = Cursors().at(107);
  const auto &cards = kCards.at(107);
  int previousEnd = kSize;
  for (size_t i = 1; i < cards.size(); i++) {
    SCOPED_TRACE("card " + std::to_string(i + 1) + " from the front");
    int right = cards[i].left + kCardWidth - 1;
    EXPECT_EQ(right, cards[i - 1].left + kCardWidth - 1 + 2);
    int end = cards[i].top;
    while (end + 1 < kSize && At(cursor, right, end + 1) == Pixel::Black) end++;
    EXPECT_GT(end, cards[i].top + 5) << "a long right edge";
    EXPECT_LT(end, previousEnd) << "each edge ends higher";
    previousEnd = end;
    for (int y = cards[i].top + 1; y < end - 1; y++) EXPECT_EQ(At(cursor, right - 1, y), Pixel::White) << y;
  }
}

// The card tray bitmap 102: a 25 x 23 picture in 16 colours.
TEST(CardTrayBitmap, FormatSizeAndColours) {
  std::vector<uint8_t> b = ReadBytes(std::string(LINARR_RESOURCE_DIR) + "/cardtray.bmp");
  ASSERT_GE(b.size(), 54u + 64u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Little32(b, 2), b.size());
  uint32_t bits = Little32(b, 10);
  EXPECT_EQ(Little32(b, 14), 40u);
  EXPECT_EQ(Little32(b, 18), 25u);
  EXPECT_EQ(Little32(b, 22), 23u) << "bottom-up";
  EXPECT_EQ(Little16(b, 26), 1u);
  EXPECT_EQ(Little16(b, 28), 4u) << "16 colours";
  EXPECT_EQ(Little32(b, 30), 0u) << "uncompressed";
  EXPECT_EQ(Little32(b, 46), 16u);
  EXPECT_EQ(bits, 54u + 16 * 4);
  EXPECT_EQ(b.size(), bits + 16u * 23) << "rows of 25 four-bit pixels padded to 16 bytes";
  EXPECT_EQ(Little32(b, 54) & 0xFFFFFF, 0x000000u) << "colour 0 black";
  EXPECT_EQ(Little32(b, 54 + 15 * 4) & 0xFFFFFF, 0xFFFFFFu) << "colour 15 white";
}

}  // namespace
