// Pictures of the open dialog: the window's own pixels, read through its
// window device context once it has painted itself, saved as a PNG file.
//
// The PNG is written here in full (signature, header, one image data chunk
// of stored deflate blocks, end), so that the host needs no image library.
#include <cstdio>
#include <cstring>

#include "win32standin.h"

namespace standin::win32 {

namespace {

// Where the picture goes; empty for none. Set by the host's option.
std::string PicturePath;

// The largest stored deflate block.
constexpr size_t kStoredBlockLimit = 65535;

// The CRC-32 of PNG chunks, over `size` bytes, continuing from `crc`.
uint32_t Crc32(const uint8_t *bytes, size_t size, uint32_t crc = 0) {
  static uint32_t table[256];
  if (table[1] == 0)
    for (uint32_t n = 0; n < 256; n++) {
      uint32_t c = n;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
  crc = ~crc;
  for (size_t i = 0; i < size; i++) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Appends a 32-bit big-endian number.
void PutBigEndian(std::vector<uint8_t> &out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Appends one PNG chunk: length, type, data and the CRC of type and data.
void PutChunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBigEndian(out, Crc32(body.data(), body.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks holding `raw`.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t> &raw) {
  std::vector<uint8_t> out = {0x78, 0x01};
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  size_t at = 0;
  do {
    size_t size = raw.size() - at < kStoredBlockLimit ? raw.size() - at : kStoredBlockLimit;
    bool last = at + size == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<uint8_t>(size));
    out.push_back(static_cast<uint8_t>(size >> 8));
    out.push_back(static_cast<uint8_t>(~size));
    out.push_back(static_cast<uint8_t>(~size >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  } while (at < raw.size());
  PutBigEndian(out, (b << 16) | a);
  return out;
}

// The PNG file of an RGB picture, rows top to bottom.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t> &rgb) {
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
  PutChunk(file, "IHDR", header);
  std::vector<uint8_t> raw;
  size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; y++) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), rgb.begin() + static_cast<std::ptrdiff_t>(y * row),
               rgb.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
  }
  PutChunk(file, "IDAT", StoredZlib(raw));
  PutChunk(file, "IEND", {});
  return file;
}

// Reads the window's pixels, frame and caption included, as RGB rows.
bool ReadWindowPixels(HWND window, int &width, int &height, std::vector<uint8_t> &rgb, std::string &error) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT frame;
  GetWindowRect(window, &frame);
  width = frame.right - frame.left;
  height = frame.bottom - frame.top;
  HDC source = GetWindowDC(window);
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok =
      bitmap && SelectObject(memory, bitmap) && BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  if (ok) {
    GdiFlush();
    const auto *pixels = static_cast<const uint8_t *>(bits);
    rgb.resize(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; i++) {
      rgb[i * 3] = pixels[i * 4 + 2];
      rgb[i * 3 + 1] = pixels[i * 4 + 1];
      rgb[i * 3 + 2] = pixels[i * 4];
    }
  } else {
    error = "the window's pixels could not be read (error " + std::to_string(GetLastError()) + ")";
  }
  DeleteDC(memory);
  if (bitmap) DeleteObject(bitmap);
  ReleaseDC(window, source);
  return ok;
}

}  // namespace

void SetScreenshotPath(const std::string &path) { PicturePath = path; }
const std::string &ScreenshotPath() { return PicturePath; }

bool SaveWindowPicture(HWND window, const std::string &path, std::string &error) {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  if (!ReadWindowPixels(window, width, height, rgb, error)) return false;
  std::vector<uint8_t> png = EncodePng(width, height, rgb);
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  written = std::fclose(file) == 0 && written;
  if (!written) error = "cannot write " + path;
  return written;
}

}  // namespace standin::win32
