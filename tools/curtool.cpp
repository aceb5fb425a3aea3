// curtool: turns Linarr's pixel art into the cursor and bitmap files that the
// resource script names. It runs on the build machine (compiled with the host
// compiler, whatever the target), so it has no dependency beyond C++17.
//
//   curtool cursor ART.txt HOTX HOTY OUT.cur   a 32 x 32 two-colour cursor
//   curtool bitmap ART.txt OUT.bmp             a 16-colour bitmap of the art's size
//   curtool preview ART.txt OUT.ppm [SCALE]    the art enlarged, to look at
//
// Cursor art is 32 lines of 32 characters: '.' transparent, '#' black,
// 'o' white. Bitmap art is lines of equal length, one hexadecimal digit
// (0-9, a-f) per pixel naming a colour of the standard 16-colour palette
// (0 black, 7 silver, 8 gray, f white ...). Any other character, a ragged or
// missing line, or a bad argument stops the tool with a message naming the
// file and line, and a nonzero exit.
//
// File formats written (all numbers little-endian):
//   .cur  ICONDIR (reserved 0, type 2, one entry), ICONDIRENTRY (32, 32,
//         2 colours, hotspot x and y, image size, image offset 22), then the
//         image: BITMAPINFOHEADER (height doubled for the two masks, 1 bit
//         per pixel), palette black/white, XOR mask, AND mask, both bottom-up
//         with rows padded to 4 bytes. A transparent pixel is AND 1 XOR 0, a
//         black one AND 0 XOR 0, a white one AND 0 XOR 1; nothing inverts.
//   .bmp  BITMAPFILEHEADER, BITMAPINFOHEADER (4 bits per pixel, bottom-up,
//         uncompressed, 16 colours used), the palette, the rows.
//   .ppm  binary PPM (P6); transparent cursor pixels show as a checkerboard.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Pixel art read from a text file: one string per row, all of one width.
struct Art {
  std::string path;
  std::vector<std::string> rows;
  int Width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
  int Height() const { return static_cast<int>(rows.size()); }
};

// The standard 16-colour palette, as red, green, blue.
const uint8_t kPalette16[16][3] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}};

// The size of a cursor image, in pixels both ways.
constexpr int kCursorSize = 32;

[[noreturn]] void Die(const std::string &message) {
  std::cerr << "curtool: " << message << "\n";
  std::exit(1);
}

// Reads art whose characters all belong to `alphabet`. Dies on a ragged or
// empty file or a foreign character, naming the line.
Art ReadArt(const std::string &path, const std::string &alphabet) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Die(path + ": cannot open");
  Art art{path, {}};
  std::string line;
  while (std::getline(in, line)) {
    std::string where = path + ":" + std::to_string(art.rows.size() + 1) + ": ";
    if (line.empty()) Die(where + "empty line");
    if (!art.rows.empty() && line.size() != art.rows[0].size())
      Die(where + "has " + std::to_string(line.size()) + " characters, line 1 has " +
          std::to_string(art.rows[0].size()));
    size_t bad = line.find_first_not_of(alphabet);
    if (bad != std::string::npos)
      Die(where + "character '" + line.substr(bad, 1) + "' at column " + std::to_string(bad + 1) +
          " is none of \"" + alphabet + "\"");
    art.rows.push_back(line);
  }
  if (art.rows.empty()) Die(path + ": no pixel rows");
  return art;
}

// Reads cursor art: exactly 32 x 32 of '.', '#' and 'o'.
Art ReadCursorArt(const std::string &path) {
  Art art = ReadArt(path, ".#o");
  if (art.Width() != kCursorSize || art.Height() != kCursorSize)
    Die(path + ": cursor art must be 32 x 32, not " + std::to_string(art.Width()) + " x " +
        std::to_string(art.Height()));
  return art;
}

// The palette index of a bitmap art character.
int ColourIndex(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// Appends little-endian numbers to a byte buffer.
void Put16(std::vector<uint8_t> &out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(std::vector<uint8_t> &out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Appends a BITMAPINFOHEADER for an uncompressed bottom-up image.
void PutInfoHeader(std::vector<uint8_t> &out, int width, int height, int bitsPerPixel, uint32_t imageSize,
                   uint32_t coloursUsed) {
  Put32(out, 40);  // header size
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);  // planes
  Put16(out, static_cast<uint32_t>(bitsPerPixel));
  Put32(out, 0);  // BI_RGB: uncompressed
  Put32(out, imageSize);
  Put32(out, 0);  // horizontal resolution: unspecified
  Put32(out, 0);  // vertical resolution: unspecified
  Put32(out, coloursUsed);
  Put32(out, 0);  // every colour is important
}

// Appends one palette entry (RGBQUAD: blue, green, red, reserved).
void PutColour(std::vector<uint8_t> &out, const uint8_t rgb[3]) {
  out.push_back(rgb[2]);
  out.push_back(rgb[1]);
  out.push_back(rgb[0]);
  out.push_back(0);
}

// Bytes in one row of a 1-bit-per-pixel mask, padded to 4 bytes.
constexpr int MaskStride(int width) { return (width + 31) / 32 * 4; }

// Appends one 1-bit mask of the art, bottom-up: a pixel's bit is set when
// its character is `setChar`.
void PutMask(std::vector<uint8_t> &out, const Art &art, char setChar) {
  for (int y = art.Height() - 1; y >= 0; y--) {
    std::vector<uint8_t> row(MaskStride(art.Width()), 0);
    for (int x = 0; x < art.Width(); x++)
      if (art.rows[y][x] == setChar) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
}

// Builds the .cur file of cursor art with the given hotspot.
std::vector<uint8_t> BuildCursor(const Art &art, int hotX, int hotY) {
  const int stride = MaskStride(kCursorSize);
  const uint32_t imageSize = 40 + 2 * 4 + 2 * stride * kCursorSize;
  std::vector<uint8_t> out;
  Put16(out, 0);  // ICONDIR: reserved
  Put16(out, 2);  // type: cursor
  Put16(out, 1);  // one image
  out.push_back(kCursorSize);
  out.push_back(kCursorSize);
  out.push_back(2);  // colours
  out.push_back(0);  // reserved
  Put16(out, static_cast<uint32_t>(hotX));
  Put16(out, static_cast<uint32_t>(hotY));
  Put32(out, imageSize);
  Put32(out, 6 + 16);  // the image follows the directory and its one entry
  PutInfoHeader(out, kCursorSize, 2 * kCursorSize, 1, 2 * stride * kCursorSize, 2);
  PutColour(out, kPalette16[0]);
  PutColour(out, kPalette16[15]);
  PutMask(out, art, 'o');  // XOR mask: white pixels
  PutMask(out, art, '.');  // AND mask: transparent pixels
  return out;
}

// Builds the 16-colour .bmp file of bitmap art.
std::vector<uint8_t> BuildBitmap(const Art &art) {
  const int stride = (art.Width() * 4 + 31) / 32 * 4;
  const uint32_t bitsOffset = 14 + 40 + 16 * 4, imageSize = static_cast<uint32_t>(stride * art.Height());
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, bitsOffset + imageSize);
  Put32(out, 0);  // reserved
  Put32(out, bitsOffset);
  PutInfoHeader(out, art.Width(), art.Height(), 4, imageSize, 16);
  for (const auto &rgb : kPalette16) PutColour(out, rgb);
  for (int y = art.Height() - 1; y >= 0; y--) {
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < art.Width(); x++)
      row[x / 2] |= static_cast<uint8_t>(ColourIndex(art.rows[y][x]) << (x % 2 ? 0 : 4));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// The colour a preview shows for the art character of pixel (x, y).
void PreviewColour(char c, int x, int y, uint8_t rgb[3]) {
  if (c == '.') {
    rgb[0] = rgb[1] = rgb[2] = (x + y) % 2 ? 0x99 : 0x66;  // checkerboard
  } else if (c == '#' || c == 'o') {
    rgb[0] = rgb[1] = rgb[2] = c == 'o' ? 0xFF : 0x00;
  } else {
    for (int i = 0; i < 3; i++) rgb[i] = kPalette16[ColourIndex(c)][i];
  }
}

// Builds a binary PPM of the art, each pixel a scale x scale square.
std::vector<uint8_t> BuildPreview(const Art &art, int scale) {
  std::string header =
      "P6\n" + std::to_string(art.Width() * scale) + " " + std::to_string(art.Height() * scale) + "\n255\n";
  std::vector<uint8_t> out(header.begin(), header.end());
  for (int y = 0; y < art.Height() * scale; y++)
    for (int x = 0; x < art.Width() * scale; x++) {
      uint8_t rgb[3];
      PreviewColour(art.rows[y / scale][x / scale], x / scale, y / scale, rgb);
      out.insert(out.end(), rgb, rgb + 3);
    }
  return out;
}

// Writes bytes to a file, dying when it cannot.
void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) Die(path + ": cannot write");
}

// Parses a decimal argument in [low, high], dying otherwise.
int IntArgument(const std::string &text, const char *what, int low, int high) {
  std::istringstream in(text);
  int value = 0;
  char rest = 0;
  if (!(in >> value) || in >> rest || value < low || value > high)
    Die(std::string(what) + " must be a number from " + std::to_string(low) + " to " + std::to_string(high) +
        ", not \"" + text + "\"");
  return value;
}

int Usage() {
  std::cerr << "usage: curtool cursor ART.txt HOTX HOTY OUT.cur\n"
               "       curtool bitmap ART.txt OUT.bmp\n"
               "       curtool preview ART.txt OUT.ppm [SCALE]\n";
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 5 && args[0] == "cursor") {
    Art art = ReadCursorArt(args[1]);
    int hotX = IntArgument(args[2], "HOTX", 0, kCursorSize - 1);
    int hotY = IntArgument(args[3], "HOTY", 0, kCursorSize - 1);
    WriteFile(args[4], BuildCursor(art, hotX, hotY));
  } else if (args.size() == 3 && args[0] == "bitmap") {
    WriteFile(args[2], BuildBitmap(ReadArt(args[1], "0123456789abcdef")));
  } else if ((args.size() == 3 || args.size() == 4) && args[0] == "preview") {
    int scale = args.size() == 4 ? IntArgument(args[3], "SCALE", 1, 64) : 8;
    WriteFile(args[2], BuildPreview(ReadArt(args[1], ".#o0123456789abcdef"), scale));
  } else {
    return Usage();
  }
  return 0;
}
