// A stand-in for the wirelink transport in fuzz targets: defines the ND_*
// functions of wirelink.h and plays a list of frames as the device's replies,
// each delivered as the real transport delivers it (pieces of at most the
// read's capacity, never bytes of the next frame). Writes succeed and are
// dropped. Once the frames are used up every read returns WL_E_PEER_CLOSED.
// No read ever returns WL_PENDING, so callers never sleep.
#ifndef QUARTO_FUZZ_TRANSPORT_H
#define QUARTO_FUZZ_TRANSPORT_H

#include <string>
#include <vector>

namespace fuzz_transport {

// Replaces the frames the next reads deliver.
void Play(const std::vector<std::string> &frames);

}  // namespace fuzz_transport

#endif
