// The packed form the DOS stub unpacks, read as one stream of bytes in which
// the bytes of control bits lie where the unpacker first needs them:
//   bit 0, byte              one literal byte
//   bit 1, L, H, byte        copy L bytes from (H - 2) * 256 + byte back
// L and H are numbers of 2 and more, written as the bits after the leading 1,
// each followed by 1 when more follow and 0 after the last. Bits are taken
// from the top of their byte. The unpacker stops at the known unpacked end.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> lzPack(const std::vector<uint8_t>& data);
