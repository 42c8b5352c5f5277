// Builds the demo's image-list stream from the pictures in demo/icons and writes it as the hex
// lines that the form description embeds (demo/il1.hex).
//   make_imagelist ICON_DIR OUT.hex            write OUT.hex
//   make_imagelist ICON_DIR OUT.hex --check    exit 1 when OUT.hex differs from the pictures
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "icon_text.h"

using namespace qv;
using namespace qvdemo;

int main(int argc, char** argv) {
  const bool check = argc == 4 && std::string(argv[3]) == "--check";
  if (argc != 3 && !check) {
    std::cerr << "usage: make_imagelist ICON_DIR OUT.hex [--check]\n";
    return 2;
  }
  std::string hex;
  try {
    hex = HexLines(BuildImageListStream(LoadIconFolder(argv[1])));
  } catch (const std::exception& e) {
    std::cerr << "make_imagelist: " << e.what() << "\n";
    return 2;
  }
  if (check) {
    std::ifstream in(argv[2], std::ios::binary);
    std::ostringstream old;
    old << in.rdbuf();
    if (old.str() == hex) return 0;
    std::cerr << "make_imagelist: " << argv[2] << " does not match the pictures in " << argv[1]
              << "; run make_imagelist " << argv[1] << " " << argv[2] << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << hex;
  if (!out) {
    std::cerr << "make_imagelist: cannot write " << argv[2] << "\n";
    return 2;
  }
  return 0;
}
