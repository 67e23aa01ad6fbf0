#pragma once
// The end of an operation on a line image (the Sonix frame's, Holtek,
// CR80P and Sonix OTP windows): Vpp off, the ports the engine wrote and
// every image line low while Vcc still holds the chip, then the link's
// power-down (Vcc off, the pins low). A line the image leaves high would
// otherwise feed the unpowered chip through its input.
//
// The engine names it to the link when it raises the chip's VDD
// (NameImageLinesOff), so that an over-current's and a link failure's ends
// take the chip down so too, and runs it at its own end (ImageLinesOff).
#include <initializer_list>
#include <vector>

#include "link/Link.h"

namespace mcu_other {

// The highest line any of these images has (the CR80P200 row's line B).
inline constexpr int kImageLastLine = 11;

inline void ImageLinesOff(lnk::Link& l, const std::vector<int>& ports, bool imageLinesToo) {
  l.SetVppPin(0);
  for (int port : ports) l.WritePort(port, 0);
  for (int n = 1; n <= kImageLastLine; ++n) l.FpgaLineClear(n);
  l.PowerDown({}, imageLinesToo);
}

inline void NameImageLinesOff(lnk::Link& l, std::initializer_list<int> ports, bool imageLinesToo) {
  l.NamePowerDown([ports = std::vector<int>(ports), imageLinesToo](lnk::Link& link) {
    ImageLinesOff(link, ports, imageLinesToo);
  });
}

}  // namespace mcu_other
