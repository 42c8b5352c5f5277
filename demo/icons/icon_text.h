// The demo's pictures as editable text, and the image-list stream built from them.
//   # a comment
//   y = #F8D048  folder          legend: one character, its colour, a free note
//   ....yyyy........             then the rows, all of one length; '.' is transparent
// Shared by the make_imagelist generator and the tests, so both read the pictures one way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QvControls/imglist.h>

namespace qvdemo {

using namespace qv;

struct TIconText {
  int Width = 0, Height = 0;
  std::vector<TColor> Pixels;     // RGB, row-major
  std::vector<bool> Transparent;  // row-major
};

// Throws std::runtime_error "NAME:LINE: what".
inline TIconText ParseIconText(const std::string& text, const std::string& name) {
  std::map<char, TColor> legend;
  std::vector<std::string> rows;
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    auto fail = [&](const std::string& what) { throw std::runtime_error(name + ":" + std::to_string(n) + ": " + what); };
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.size() >= 5 && line.compare(1, 4, " = #") == 0) {
      if (!rows.empty()) fail("legend line after the picture");
      if (line[0] == '.') fail("'.' is transparent and takes no colour");
      if (line.size() < 11 || (line.size() > 11 && line[11] != ' ')) fail("bad colour, expected #RRGGBB");
      unsigned rgb = 0;
      for (int i = 5; i < 11; ++i) {
        const char c = line[static_cast<std::size_t>(i)];
        const int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) fail("bad colour, expected #RRGGBB");
        rgb = rgb << 4 | static_cast<unsigned>(d);
      }
      legend[line[0]] = RGB(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
      continue;
    }
    if (!rows.empty() && line.size() != rows[0].size()) fail("row of " + std::to_string(line.size()) + " pixels, expected " + std::to_string(rows[0].size()));
    for (char c : line)
      if (c != '.' && !legend.count(c)) fail(std::string("character '") + c + "' is not in the legend");
    rows.push_back(line);
  }
  if (rows.empty()) throw std::runtime_error(name + ": no picture");
  TIconText icon;
  icon.Width = static_cast<int>(rows[0].size());
  icon.Height = static_cast<int>(rows.size());
  for (const std::string& row : rows) {
    for (char c : row) {
      icon.Transparent.push_back(c == '.');
      icon.Pixels.push_back(c == '.' ? clBlack : legend[c]);
    }
  }
  return icon;
}

// The pictures of a folder: its *.icon files in name order (the number in front is the index).
inline std::vector<TIconText> LoadIconFolder(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".icon") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<TIconText> icons;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    icons.push_back(ParseIconText(text.str(), f.filename().string()));
  }
  return icons;
}

// The demo's stream: 16 x 16 images, capacity 8 (more when there are more pictures), grow 32,
// flags 0x10FF, no background colour and no overlays.
inline std::vector<std::uint8_t> BuildImageListStream(const std::vector<TIconText>& icons) {
  TImageList list(nullptr);
  list.SetSize(16, 16);
  TImageListStreamHeader header;
  header.Capacity = std::max(8, (static_cast<int>(icons.size()) + 3) / 4 * 4);
  header.Grow = 32;
  header.Flags = 0x10FF;
  list.SetStreamHeader(header);
  for (const TIconText& icon : icons) {
    TBitmap bmp;
    bmp.SetSize(icon.Width, icon.Height);
    for (int y = 0; y < icon.Height; ++y)
      for (int x = 0; x < icon.Width; ++x)
        bmp.SetPixelRGB(x, y, icon.Pixels[static_cast<std::size_t>(y * icon.Width + x)]);
    list.Add(bmp, icon.Transparent);
  }
  return list.WriteStream();
}

// 32 bytes (64 hex digits) to a line, as the form description holds them.
inline std::string HexLines(const std::vector<std::uint8_t>& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
    if (i % 32 == 31 || i + 1 == bytes.size()) out += '\n';
  }
  return out;
}

}  // namespace qvdemo
